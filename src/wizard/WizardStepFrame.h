#pragma once

#include "communication/CommunicationRecords.h"
#include "scripts/ScriptAvailabilityRecord.h"
#include "wizard/ConfigurationStep.h"

#include <QColor>
#include <QFrame>
#include <QPoint>
#include <QString>

#include <functional>

class QLabel;
class TJsonValue;
class TKeyPressPanel;

// The base of every page of both wizards (the recognition wizard and the script wizard). A page
// never knows which wizard shows it: it asks for everything through its events, which the wizard
// assigns right after creating it. An unassigned event gives the neutral answer (0, empty, false,
// language 9, the untranslated text), so a page also works on its own in a test.
//
// Order of use by a wizard: construct, assign the events, reparent into the wizard's page area,
// Initialize(), set the bounds. InitializeFocus() each time the page becomes the visible one;
// SecondTick() once a second whether visible or not.
class TWizardStepFrame : public QFrame
{
  Q_OBJECT

public:
  using TSettings = TCorvanti2014CommunicationIdentifierValueRecordArray;
  using TScriptRecord = TCorvanti2014CommunicationReplicatorScriptRecord;

  using TBooleanEvent = std::function<void(bool aValue)>;
  using TNotifyEvent = std::function<void()>;
  using TGetIntegerEvent = std::function<int()>;
  using TGetStringEvent = std::function<QString()>;
  using TGetCurrentLanguageIdEvent = std::function<int()>;
  using TStringToStringEvent = std::function<QString(const QString& aText)>;
  using TIntegerToStringEvent = std::function<QString(int aIndex)>;
  using TStringToBooleanEvent = std::function<bool(const QString& aText)>;
  using TGetScriptAvailabilityRecordEvent =
      std::function<TScriptAvailabilityRecord(const QString& aScriptFilename)>;
  using TReplicatorScriptRecordEvent = std::function<void(const TScriptRecord& aScript)>;
  using TDatasourceRequestDataEvent =
      std::function<void(const QString& aDatasourceType, const QString& aRequestIdentifier, int aRowCount,
                         const TSettings& aSettings)>;
  using TDatasourceRequestInfoEvent =
      std::function<void(const QString& aDatasourceType, const QString& aRequestIdentifier,
                         const QString& aResourceName, const TSettings& aSettings)>;
  // What a link panel runs when it is clicked (or Enter/Space is pressed on it).
  using TLinkClickEvent = std::function<void()>;

  explicit TWizardStepFrame(QWidget* aOwner = nullptr);
  ~TWizardStepFrame() override;

  // --- Virtual operations, in the order a wizard uses them ---------------------------------

  // Puts the translated texts on the page's controls and sets the page title.
  virtual void TranslateCaptions() {}
  // Called whenever the frame is resized.
  virtual void LayoutChanged() {}
  // Writes the title into Label_Header. Pages with a help image override it to place the image.
  virtual void SetHeaderText(const QString& aText);
  // The wizard enables Next only while this is true.
  virtual bool ReadyToProceed() const { return true; }
  virtual TCorvanti2014ConfigurationStepEnum StepType() const = 0;
  virtual void SetPageHeader(const QString& aText);
  // Ignored here; pages with a subtitle show it.
  virtual void SetPageSubHeader(const QString& aText);
  // Answers of the local service to this page's requests; aDataResult / aInfoResult is nullptr
  // when the answer carried no result and is valid only during the call.
  virtual void DatasourceRequestDataResponse(const QString& aFailReason, const TJsonValue* aDataResult);
  virtual void DatasourceRequestInfoResponse(const QString& aFailReason, const TJsonValue* aInfoResult);
  // Asked when the user presses Next; false keeps the wizard on this page.
  virtual bool FinishConfiguration() { return true; }
  // Called once when the wizard adds the page: sets the page font, then TranslateCaptions().
  virtual void Initialize();
  // Called each time the page becomes the visible one.
  virtual void InitializeFocus() {}
  virtual void SecondTick() {}

  // --- Properties ---------------------------------------------------------------------------

  const QString& AsyncRequestIdentifier() const { return mAsyncRequestIdentifier; }
  void SetAsyncRequestIdentifier(const QString& aIdentifier) { mAsyncRequestIdentifier = aIdentifier; }
  bool SingleFrameWizard() const { return mSingleFrameWizard; }
  void SetSingleFrameWizard(bool aSingleFrameWizard) { mSingleFrameWizard = aSingleFrameWizard; }
  // Width of the title label, for pages that put a help image after the title.
  int HeaderWidth() const;

  // --- Events (assigned by the wizard) -----------------------------------------------------

  void OnCommandNext(TBooleanEvent aEvent) { mCommandNextEvent = std::move(aEvent); }
  void OnDatasourceRequestData(TDatasourceRequestDataEvent aEvent)
  {
    mDatasourceRequestDataEvent = std::move(aEvent);
  }
  void OnDatasourceRequestInfo(TDatasourceRequestInfoEvent aEvent)
  {
    mDatasourceRequestInfoEvent = std::move(aEvent);
  }
  void OnGetApplicationDatasourceCount(TGetIntegerEvent aEvent)
  {
    mGetApplicationDatasourceCountEvent = std::move(aEvent);
  }
  void OnGetApplicationDatasourceDescription(TStringToStringEvent aEvent)
  {
    mGetApplicationDatasourceDescriptionEvent = std::move(aEvent);
  }
  void OnGetApplicationDatasourceId(TIntegerToStringEvent aEvent)
  {
    mGetApplicationDatasourceIdEvent = std::move(aEvent);
  }
  void OnGetApplicationDatasourceHelpPdf(TGetStringEvent aEvent)
  {
    mGetApplicationDatasourceHelpPdfEvent = std::move(aEvent);
  }
  void OnGetCurrentLanguageId(TGetCurrentLanguageIdEvent aEvent)
  {
    mGetCurrentLanguageIdEvent = std::move(aEvent);
  }
  void OnGetDatasourceTypeBaseMethod(TStringToBooleanEvent aEvent)
  {
    mGetDatasourceTypeBaseMethodEvent = std::move(aEvent);
  }
  void OnGetDatasourceTypeCloudMethod(TStringToBooleanEvent aEvent)
  {
    mGetDatasourceTypeCloudMethodEvent = std::move(aEvent);
  }
  void OnGetDatasourceTypeCount(TGetIntegerEvent aEvent) { mGetDatasourceTypeCountEvent = std::move(aEvent); }
  void OnGetDatasourceTypeHiddenMethod(TStringToBooleanEvent aEvent)
  {
    mGetDatasourceTypeHiddenMethodEvent = std::move(aEvent);
  }
  void OnGetDatasourceTypeIdentifier(TIntegerToStringEvent aEvent)
  {
    mGetDatasourceTypeIdentifierEvent = std::move(aEvent);
  }
  void OnGetDatasourceTypeHeader(TStringToStringEvent aEvent)
  {
    mGetDatasourceTypeHeaderEvent = std::move(aEvent);
  }
  void OnGetDatasourceTypeSubheader(TStringToStringEvent aEvent)
  {
    mGetDatasourceTypeSubheaderEvent = std::move(aEvent);
  }
  void OnGetScriptCount(TGetIntegerEvent aEvent) { mGetScriptCountEvent = std::move(aEvent); }
  void OnGetScriptFilename(TIntegerToStringEvent aEvent) { mGetScriptFilenameEvent = std::move(aEvent); }
  void OnGetScriptAvailabilityRecord(TGetScriptAvailabilityRecordEvent aEvent)
  {
    mGetScriptAvailabilityRecordEvent = std::move(aEvent);
  }
  void OnShowWizardForm(TBooleanEvent aEvent) { mShowWizardFormEvent = std::move(aEvent); }
  void OnStateChanged(TNotifyEvent aEvent) { mStateChangedEvent = std::move(aEvent); }
  void OnTestScript(TReplicatorScriptRecordEvent aEvent) { mTestScriptEvent = std::move(aEvent); }
  void OnTranslate(TStringToStringEvent aEvent) { mTranslateEvent = std::move(aEvent); }

  // --- Raising the events: each gives the neutral answer when the event is unassigned --------

  void CommandNext(bool aAsyncWorkFinished) const;
  void DatasourceRequestData(const QString& aDatasourceType, const QString& aRequestIdentifier, int aRowCount,
                             const TSettings& aSettings) const;
  void DatasourceRequestInfo(const QString& aDatasourceType, const QString& aRequestIdentifier,
                             const QString& aResourceName, const TSettings& aSettings) const;
  int GetApplicationDatasourceCount() const;
  QString GetApplicationDatasourceDescription(const QString& aId) const;
  QString GetApplicationDatasourceId(int aIndex) const;
  QString GetApplicationDatasourceHelpPdf() const;
  int GetCurrentLanguageId() const;
  bool GetDatasourceTypeBaseMethod(const QString& aDatasourceType) const;
  bool GetDatasourceTypeCloudMethod(const QString& aDatasourceType) const;
  int GetDatasourceTypeCount() const;
  bool GetDatasourceTypeHiddenMethod(const QString& aDatasourceType) const;
  QString GetDatasourceTypeIdentifier(int aIndex) const;
  QString GetDatasourceTypeHeader(const QString& aDatasourceType) const;
  QString GetDatasourceTypeSubheader(const QString& aDatasourceType) const;
  int GetScriptCount() const;
  QString GetScriptFilename(int aIndex) const;
  TScriptAvailabilityRecord GetScriptAvailabilityRecord(const QString& aScriptFilename) const;
  void ShowWizardForm(bool aShow) const;
  void StateChanged() const;
  void TestScript(const TScriptRecord& aScript) const;
  QString Translate(const QString& aText) const;

  // --- Helpers for pages --------------------------------------------------------------------

  // The decimal text of the millisecond tick count (32 bits, wraps like the system's); a page
  // stores it in AsyncRequestIdentifier before it fires a request event.
  static QString NewRequestIdentifier();

  // A link-like action: a focusable panel holding a label with aCaption whose click runs
  // aClickHandler. Its Tag keeps the highlight (bit 0 focus, bit 1 mouse over the label); the
  // caption is underlined while the tag is above zero. Enter and Space on the focused panel click
  // it. The panel sizes itself to the caption and is owned by aParent.
  static TKeyPressPanel* CreateLinkPanel(QWidget* aParent, const QString& aCaption,
                                         TLinkClickEvent aClickHandler, int aTag, const QPoint& aPosition,
                                         const QColor& aFontColor, const QColor& aBackgroundColor);
  // The colour link panels of the script pages use (the system's hot-light colour).
  static QColor HotLightColor();

protected:
  void resizeEvent(QResizeEvent* aEvent) override;

public:
  QLabel* Label_Header = nullptr;

private:
  QString mAsyncRequestIdentifier;
  bool mSingleFrameWizard = false;
  TBooleanEvent mCommandNextEvent;
  TDatasourceRequestDataEvent mDatasourceRequestDataEvent;
  TDatasourceRequestInfoEvent mDatasourceRequestInfoEvent;
  TGetIntegerEvent mGetApplicationDatasourceCountEvent;
  TStringToStringEvent mGetApplicationDatasourceDescriptionEvent;
  TIntegerToStringEvent mGetApplicationDatasourceIdEvent;
  TGetStringEvent mGetApplicationDatasourceHelpPdfEvent;
  TGetCurrentLanguageIdEvent mGetCurrentLanguageIdEvent;
  TStringToBooleanEvent mGetDatasourceTypeBaseMethodEvent;
  TStringToBooleanEvent mGetDatasourceTypeCloudMethodEvent;
  TGetIntegerEvent mGetDatasourceTypeCountEvent;
  TStringToBooleanEvent mGetDatasourceTypeHiddenMethodEvent;
  TIntegerToStringEvent mGetDatasourceTypeIdentifierEvent;
  TStringToStringEvent mGetDatasourceTypeHeaderEvent;
  TStringToStringEvent mGetDatasourceTypeSubheaderEvent;
  TGetIntegerEvent mGetScriptCountEvent;
  TIntegerToStringEvent mGetScriptFilenameEvent;
  TGetScriptAvailabilityRecordEvent mGetScriptAvailabilityRecordEvent;
  TBooleanEvent mShowWizardFormEvent;
  TNotifyEvent mStateChangedEvent;
  TReplicatorScriptRecordEvent mTestScriptEvent;
  TStringToStringEvent mTranslateEvent;
};
