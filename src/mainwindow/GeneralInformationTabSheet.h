/*
 * Puts the page's outside needs behind std::function members: the owner registers each through an
 * On... setter, and the page asks for the language id and version data or reports a choice without
 * knowing who answers. Three private methods belong to this exchange: Ask takes one of the string
 * callbacks, ShowVersionState is the version line's own step, and the two user actions have a
 * handler each. Registering a callback only stores it, so texts that depend on one have to be
 * brought up to date separately.
 */
#pragma once

#include "localization/BrandingValues.h"
#include "mainwindow/ConfigurationFormControls.h"
#include "mainwindow/ConfigurationFormTabSheet.h"

// Forward declarations are enough because the class holds only pointers to these types; code that
// calls into them has to include their headers.
class QComboBox;
class QLabel;
class TKeyPressPanel;

// The first page a signed-in user sees: the tenant, the product, the language of the program and
// the installed version with the chance to update it.
class TGeneralInformationTabSheet : public TConfigurationFormTabSheet
{
  Q_OBJECT

public:
  using TGetStringEvent = std::function<QString()>;
  using TGetIntegerEvent = std::function<int()>;
  using TSetIntegerEvent = std::function<void(int aValue)>;

  explicit TGeneralInformationTabSheet(QWidget* aParent);

  void SetTenantName(const QString& aTenantName);
  // Folder of the updater; the program's folder unless set.
  void SetProgramFolder(const QString& aFolder) { mProgramFolder = aFolder; }
  // Every text, the language box and the version line.
  void LanguageChanged(const TBrandingValues& aBranding);
  void ShowBrandingImage(TBrandingImageVariant aVariant);
  std::vector<QWidget*> TabOrder() const override;

  // Registering again replaces the earlier callback; there is room for one, not a list.
  void OnGetCurrentLanguageId(TGetIntegerEvent aEvent) { mGetCurrentLanguageIdEvent = std::move(aEvent); }
  void OnSetCurrentLanguageId(TSetIntegerEvent aEvent) { mSetCurrentLanguageIdEvent = std::move(aEvent); }
  void OnGetInstalledProgramVersion(TGetStringEvent aEvent)
  {
    mGetInstalledProgramVersionEvent = std::move(aEvent);
  }
  void OnGetSigninResultBetaVersions(TGetStringEvent aEvent)
  {
    mGetSigninResultBetaVersionsEvent = std::move(aEvent);
  }
  void OnGetSigninResultCurrentVersion(TGetStringEvent aEvent)
  {
    mGetSigninResultCurrentVersionEvent = std::move(aEvent);
  }
  void OnGetSigninResultCurrentVersionUpdateLink(TGetStringEvent aEvent)
  {
    mGetSigninResultCurrentVersionUpdateLinkEvent = std::move(aEvent);
  }
  void OnUpdateApplication(TNotifyEvent aEvent) { mUpdateApplicationEvent = std::move(aEvent); }

private:
  // Static, so it can work only from the callback passed in and not from the state of the page.
  static QString Ask(const TGetStringEvent& aEvent);
  void ShowVersionState();

  void ActionUpdateClick();
  void ComboBox_GeneralInformationLanguageChange(int aIndex);

  QString mProgramFolder;

  // Null until assigned, as are the other widget pointers below.
  QLabel* Label_GeneralInformationCompany = nullptr;
  QLabel* Label_GeneralInformationCompanyName = nullptr;
  QLabel* Label_Product = nullptr;
  QComboBox* ComboBox_GeneralInformationLanguage = nullptr;
  QLabel* Label_GeneralInformationApplication = nullptr;
  QLabel* Label_GeneralInformationVersionState = nullptr;
  TKeyPressPanel* mActionUpdate = nullptr;
  QLabel* Image_GeneralInformationApplication = nullptr;
  QLabel* Image_GeneralInformationApplication_Tarnix = nullptr;
  QLabel* Image_GeneralInformationApplication_Qobalt = nullptr;
  QLabel* Image_GeneralInformationApplication_Mirrane = nullptr;

  // Calling an empty std::function throws std::bad_function_call, so each of these has to be
  // tested before it is called.
  TGetIntegerEvent mGetCurrentLanguageIdEvent;
  TSetIntegerEvent mSetCurrentLanguageIdEvent;
  TGetStringEvent mGetInstalledProgramVersionEvent;
  TGetStringEvent mGetSigninResultBetaVersionsEvent;
  TGetStringEvent mGetSigninResultCurrentVersionEvent;
  TGetStringEvent mGetSigninResultCurrentVersionUpdateLinkEvent;
  TNotifyEvent mUpdateApplicationEvent;
};
