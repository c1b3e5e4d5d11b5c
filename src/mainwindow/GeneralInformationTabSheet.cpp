/*
 * Shows the company, the product with its installed version, and the language choice, and offers
 * an update when one can be run. The constructor only lays out the controls with English texts;
 * LanguageChanged, SetTenantName and ShowBrandingImage fill them later. LanguageChanged ends in
 * ShowVersionState, which asks for the version data through the getter events, so these have to be
 * bound before it for real answers to appear. The language and versions are not stored here but
 * asked for afresh each time. The user's choices leave through the language and update events.
 */
#include "mainwindow/GeneralInformationTabSheet.h"

#include "widgets/KeyPressPanel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSignalBlocker>
#include <QVBoxLayout>

TGeneralInformationTabSheet::TGeneralInformationTabSheet(QWidget* aParent)
    : TConfigurationFormTabSheet(aParent)
{
  setObjectName(QStringLiteral("TabSheet_GeneralInformation"));
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 8, 0, 0);
  layout->setHorizontalSpacing(16);
  layout->setVerticalSpacing(6);

  Label_GeneralInformationCompany = NewFormLabel(this, "Label_GeneralInformationCompany");
  Label_GeneralInformationCompany->setText(QStringLiteral("Configure recognition and scripts for"));
  Label_GeneralInformationCompanyName = NewSectionHeader(this, "Label_GeneralInformationCompanyName");
  Label_GeneralInformationCompanyName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(Label_GeneralInformationCompany, 0, 0, 1, 2);
  layout->addWidget(Label_GeneralInformationCompanyName, 0, 2);

  auto* productBox = new QHBoxLayout();
  productBox->setSpacing(14);
  auto newImage = [this](const char* aName, const QString& aResource) {
    QLabel* image = NewFormLabel(this, aName);
    image->setPixmap(QPixmap(aResource));
    image->setFixedSize(64, 64);
    // All four images start hidden; ShowBrandingImage brings out the one that fits the product.
    image->hide();
    return image;
  };
  Image_GeneralInformationApplication =
      newImage("Image_GeneralInformationApplication", QStringLiteral(":/mainwindow/APPLICATION_64X64"));
  Image_GeneralInformationApplication_Tarnix = newImage(
      "Image_GeneralInformationApplication_Tarnix", QStringLiteral(":/mainwindow/APPLICATION_TARNIX_64X64"));
  Image_GeneralInformationApplication_Qobalt = newImage(
      "Image_GeneralInformationApplication_Qobalt", QStringLiteral(":/mainwindow/APPLICATION_QOBALT_64X64"));
  Image_GeneralInformationApplication_Mirrane =
      newImage("Image_GeneralInformationApplication_Mirrane",
               QStringLiteral(":/mainwindow/APPLICATION_MIRRANE_64X64"));
  // The images share one row. A hidden widget takes no room in a layout, so whichever is shown
  // stands directly left of the product lines.
  for (QLabel* image :
       {Image_GeneralInformationApplication, Image_GeneralInformationApplication_Tarnix,
        Image_GeneralInformationApplication_Qobalt, Image_GeneralInformationApplication_Mirrane})
    productBox->addWidget(image, 0, Qt::AlignTop);
  auto* productLines = new QVBoxLayout();
  productLines->setSpacing(4);
  Label_Product = NewSectionHeader(this, "Label_Product");
  QFont productFont = Label_Product->font();
  // Scaled from the header's own font, so a header of 10 points becomes 13.
  productFont.setPointSizeF(productFont.pointSizeF() * 1.3);
  Label_Product->setFont(productFont);
  Label_GeneralInformationApplication = NewFormLabel(this, "Label_GeneralInformationApplication");
  Label_GeneralInformationVersionState = NewFormLabel(this, "Label_GeneralInformationVersionState");
  mActionUpdate = NewLinkAction(this, false);
  mActionUpdate->setObjectName(QStringLiteral("mActionUpdate"));
  SetActionCaption(mActionUpdate, QStringLiteral("Update now"));
  mActionUpdate->OnClick([this](TKeyPressPanel*) { ActionUpdateClick(); });
  // Hidden until ShowVersionState has found that an update is possible.
  mActionUpdate->hide();
  auto* versionLine = new QHBoxLayout();
  versionLine->setSpacing(6);
  versionLine->addWidget(Label_GeneralInformationVersionState);
  versionLine->addWidget(mActionUpdate);
  versionLine->addStretch(1);
  productLines->addWidget(Label_Product);
  productLines->addWidget(Label_GeneralInformationApplication);
  productLines->addLayout(versionLine);
  productBox->addLayout(productLines, 1);
  layout->addLayout(productBox, 1, 0, 1, 3);

  ComboBox_GeneralInformationLanguage = new QComboBox(this);
  ComboBox_GeneralInformationLanguage->setObjectName(QStringLiteral("ComboBox_GeneralInformationLanguage"));
  // The order matters: LanguageChanged and ComboBox_GeneralInformationLanguageChange take index 0
  // as language 9 and index 1 as language 19. A new language needs a place in both.
  ComboBox_GeneralInformationLanguage->addItems({QStringLiteral("English"), QStringLiteral("Nederlands")});
  ComboBox_GeneralInformationLanguage->setMinimumWidth(160);
  // Connected after the items are added, because adding the first item moves the index from -1 to
  // 0 and emits this signal, which would look like a choice of the user's.
  connect(ComboBox_GeneralInformationLanguage, &QComboBox::currentIndexChanged, this,
          [this](int aIndex) { ComboBox_GeneralInformationLanguageChange(aIndex); });
  layout->addWidget(ComboBox_GeneralInformationLanguage, 2, 0, Qt::AlignLeft);
  layout->setRowMinimumHeight(1, 90);
  layout->setColumnStretch(1, 1);
  // The empty row below takes the spare height and keeps the content at the top of the page.
  layout->setRowStretch(3, 1);
}

QString TGeneralInformationTabSheet::Ask(const TGetStringEvent& aEvent)
{
  // An unbound event and an empty answer look the same to the caller; ShowVersionState treats
  // either as a value that is not there.
  return aEvent ? aEvent() : QString();
}

void TGeneralInformationTabSheet::SetTenantName(const QString& aTenantName)
{
  Label_GeneralInformationCompanyName->setText(aTenantName);
}

void TGeneralInformationTabSheet::LanguageChanged(const TBrandingValues& aBranding)
{
  SetActionCaption(mActionUpdate, Translate(QStringLiteral("Update now")));
  Label_GeneralInformationCompany->setText(
      Translate(QStringLiteral("Configure recognition and scripts for")));
  // The product header arrives ready for display in the branding values and is not translated
  // here.
  Label_Product->setText(aBranding.ProductHeader);
  {
    // Showing the language in force is no choice of the user's.
    const QSignalBlocker blocker(ComboBox_GeneralInformationLanguage);
    // With no event bound the page assumes 9. Any number other than 19 selects the first item,
    // English.
    const int languageId = mGetCurrentLanguageIdEvent ? mGetCurrentLanguageIdEvent() : 9;
    ComboBox_GeneralInformationLanguage->setCurrentIndex(languageId == 19 ? 1 : 0);
  }
  // The version texts are translated when they are set, so they have to be built again in the new
  // language.
  ShowVersionState();
}

void TGeneralInformationTabSheet::ShowBrandingImage(TBrandingImageVariant aVariant)
{
  Image_GeneralInformationApplication->setVisible(aVariant == TBrandingImageVariant::eDefault);
  Image_GeneralInformationApplication_Tarnix->setVisible(aVariant == TBrandingImageVariant::eTarnix);
  Image_GeneralInformationApplication_Qobalt->setVisible(aVariant == TBrandingImageVariant::eQobalt);
  Image_GeneralInformationApplication_Mirrane->setVisible(aVariant == TBrandingImageVariant::eMirrane);
}

std::vector<QWidget*> TGeneralInformationTabSheet::TabOrder() const
{
  // The update action is listed even while hidden; Qt passes over hidden widgets when the focus
  // moves, so the order need not change when the action appears.
  return {ComboBox_GeneralInformationLanguage, mActionUpdate};
}

void TGeneralInformationTabSheet::ShowVersionState()
{
  const QString installed = Ask(mGetInstalledProgramVersionEvent);
  // Stays false on every path but the one where an update can really be run, so the single
  // setVisible at the end also hides an action left from an earlier call.
  bool canUpdate = false;
  if (installed.isEmpty()) {
    Label_GeneralInformationApplication->setText(
        Translate(QStringLiteral("$BrandApplication is not installed on this computer")));
    Label_GeneralInformationVersionState->setText(
        Translate(QStringLiteral("You cannot update when running from a shared location")));
  } else {
    Label_GeneralInformationApplication->setText(Translate(QStringLiteral("$BrandApplication version")) +
                                                 QLatin1Char(' ') + installed);
    // The answer is a comma-separated list, and the spaces around its entries are trimmed: "1.2,
    // 1.3" matches an installed "1.3". An empty answer splits into one empty entry, which cannot
    // match because the installed version is not empty here.
    QStringList betaVersions = Ask(mGetSigninResultBetaVersionsEvent).split(QLatin1Char(','));
    for (QString& beta : betaVersions)
      beta = beta.trimmed();
    const QString currentVersion = Ask(mGetSigninResultCurrentVersionEvent);
    // Tested before the current version, so an installed beta is named as such and gets no update
    // offer even though it differs from the current version.
    if (betaVersions.contains(installed)) {
      Label_GeneralInformationVersionState->setText(Translate(QStringLiteral("This is a beta version")));
    } else if (currentVersion != installed) {
      // mProgramFolder, when set, takes the place of the folder the program runs from in the
      // search for the updater.
      const QString folder =
          mProgramFolder.isEmpty() ? QCoreApplication::applicationDirPath() : mProgramFolder;
      // Both are needed: a link to update from and Updater.exe in the folder. If either is
      // missing, the text says that updating is not possible and the action stays hidden.
      canUpdate = !Ask(mGetSigninResultCurrentVersionUpdateLinkEvent).isEmpty() &&
                  QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Updater.exe")));
      Label_GeneralInformationVersionState->setText(
          canUpdate ? Translate(QStringLiteral("A newer version is available"))
                    : Translate(QStringLiteral("Unable to update this application")));
    } else {
      Label_GeneralInformationVersionState->setText(
          Translate(QStringLiteral("This application is up-to-date")));
    }
  }
  mActionUpdate->setVisible(canUpdate);
}

void TGeneralInformationTabSheet::ActionUpdateClick()
{
  if (mUpdateApplicationEvent)
    mUpdateApplicationEvent();
}

void TGeneralInformationTabSheet::ComboBox_GeneralInformationLanguageChange(int aIndex)
{
  // The reverse of the mapping in LanguageChanged. The signal is blocked while that method sets
  // the index, so showing the language in force does not come back here as a new choice.
  if (mSetCurrentLanguageIdEvent)
    mSetCurrentLanguageIdEvent(aIndex == 1 ? 19 : 9);
}
