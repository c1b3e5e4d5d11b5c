/*
 * Turns an XML file the user picks into three credentials and passes them on as data source
 * settings. A path arrives either from the file dialog or from SetDatasourceSettings; both routes
 * store it in mFileName and then call ReadCredentialsFile, so the credentials belong to the path
 * on display. HasCredentials decides what follows: ReadyToProceed returns it, and a good choice in
 * the dialog moves the wizard on by itself.
 */
#include "datasources/connectors/WizardStepDataSourceSettingsPerfectViewOnlineFrame.h"

#include "datasources/connectors/DatasourceFileChooser.h"

#include <QDomDocument>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int MessageLeft = 12;
constexpr int CheckingTop = 75;
constexpr int MessageTop = 75;
// A credentials file holds three short values; anything far larger is not one.
constexpr qint64 MaximumCredentialsFileSize = 1024 * 1024;

} // namespace

TWizardStepDataSourceSettingsPerfectViewOnlineFrame::TWizardStepDataSourceSettingsPerfectViewOnlineFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier)
{
  Button_ChooseFile = new QPushButton(QStringLiteral("Choose file"), this);
  Button_ChooseFile->setObjectName(QStringLiteral("Button_ChooseFile"));
  Button_ChooseFile->setGeometry(12, 44, 110, 25);
  Label_FileName = new QLabel(QStringLiteral("No file selected"), this);
  Label_FileName->setObjectName(QStringLiteral("Label_FileName"));
  // A QLabel guesses its format by default; plain text keeps a path containing something like <b>
  // from being rendered as markup.
  Label_FileName->setTextFormat(Qt::PlainText);
  Label_FileName->setGeometry(130, 44, 440, 25);
  OpenDialog_TextFile =
      CreateOpenDialog(this, QStringLiteral("OpenDialog_TextFile"), QStringLiteral("Xml files|*.xml"));
  connect(Button_ChooseFile, &QPushButton::clicked, this, [this] { Button_ChooseFileClick(); });
}

void TWizardStepDataSourceSettingsPerfectViewOnlineFrame::TranslateCaptions()
{
  TWizardStepDataSourceSettingsFrame::TranslateCaptions();
  SetHeaderText(Translate(QStringLiteral("Choose the import file containing the contact information")));
  Button_ChooseFile->setText(Translate(QStringLiteral("Choose file")));
  // Captions may change after a file was chosen, so the label is rebuilt from mFileName: a path
  // stays, and only the placeholder is translated.
  ShowFileName();
}

bool TWizardStepDataSourceSettingsPerfectViewOnlineFrame::ReadyToProceed() const
{
  return HasCredentials();
}

void TWizardStepDataSourceSettingsPerfectViewOnlineFrame::StartDataRequest()
{
  TWizardStepDataSourceSettingsFrame::StartDataRequest();
  ShowStateAt(TranslateApplication(QStringLiteral("Checking $Application")), true, MessageLeft, CheckingTop);
}

TWizardStepDataSourceSettingsFrame::TSettings
TWizardStepDataSourceSettingsPerfectViewOnlineFrame::DatasourceSettings() const
{
  // The path travels with the credentials because SetDatasourceSettings needs it to find the file
  // again.
  return {{QStringLiteral("filename"), mFileName},
          {QStringLiteral("apikey"), mApiKey},
          {QStringLiteral("databaseid"), mDatabaseId},
          {QStringLiteral("userid"), mUserId}};
}

void TWizardStepDataSourceSettingsPerfectViewOnlineFrame::SetDatasourceSettings(const TSettings& aSettings)
{
  // Only the path is taken over; apikey, databaseid and userid entries in aSettings are ignored.
  // If the file has since gone, the credentials end up empty and ReadyToProceed returns false.
  mFileName = GetIdentifierValue(aSettings, QStringLiteral("filename")).toString();
  ShowFileName();
  ReadCredentialsFile();
  StateChanged();
}

void TWizardStepDataSourceSettingsPerfectViewOnlineFrame::Button_ChooseFileClick()
{
  const QString chosen =
      ExecOpenDialog(OpenDialog_TextFile, Translate(QStringLiteral("Choose file")), mFileName);
  // No choice leaves the earlier file, its credentials and the state as they were.
  if (chosen.isEmpty())
    return;
  DatasourceClear();
  mFileName = chosen;
  ShowState(QString(), false);
  ShowFileName();
  ReadCredentialsFile();
  if (HasCredentials()) {
    CommandNext(false);
  } else {
    // The existence test only picks the wording: a file that is there but is too large, malformed
    // or incomplete gets the first message.
    const QString message = QFileInfo::exists(mFileName)
                                ? QStringLiteral("Selected file is not a valid PerfectView Online xml file")
                                : QStringLiteral("Unable to find the selected file");
    ShowStateAt(Translate(message), false, MessageLeft, MessageTop);
  }
  StateChanged();
}

void TWizardStepDataSourceSettingsPerfectViewOnlineFrame::ShowFileName()
{
  Label_FileName->setText(mFileName.isEmpty() ? Translate(QStringLiteral("No file selected")) : mFileName);
}

void TWizardStepDataSourceSettingsPerfectViewOnlineFrame::ReadCredentialsFile()
{
  // Clearing first means that no early return below can leave the credentials of a previous file
  // behind.
  mApiKey.clear();
  mDatabaseId.clear();
  mUserId.clear();
  if (mFileName.isEmpty())
    return;
  QFile file(mFileName);
  // The size is tested before readAll so that a huge file is not loaded into memory; exactly
  // 1048576 bytes still passes, one more does not.
  if (!file.open(QIODevice::ReadOnly) || file.size() > MaximumCredentialsFileSize)
    return;
  QDomDocument document;
  if (!document.setContent(file.readAll()))
    return;
  const QDomElement credentials = document.documentElement();
  if (credentials.tagName() != QLatin1String("Credentials"))
    return;
  // A missing child yields a null element with empty text, so an incomplete file needs no check
  // here: HasCredentials turns it down.
  mApiKey = credentials.firstChildElement(QStringLiteral("ApiKey")).text();
  mDatabaseId = credentials.firstChildElement(QStringLiteral("DatabaseId")).text();
  mUserId = credentials.firstChildElement(QStringLiteral("UserId")).text();
}

bool TWizardStepDataSourceSettingsPerfectViewOnlineFrame::HasCredentials() const
{
  return !mApiKey.isEmpty() && !mDatabaseId.isEmpty() && !mUserId.isEmpty();
}
