// Version check against the sign-in service and start of the separate updater.
#include "core/CorvantiConfiguration2014.h"

#include "communication/CommunicationJsonReader.h"
#include "communication/WebapiClient2018.h"
#include "communication/WebapiClient2018Error.h"
#include "localization/BrandingValues.h"
#include "localization/CorvantiConfiguration2014Translator.h"
#include "platform/ProcessLauncher.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

// Joins the switches into one line, separated by single spaces. Values are inserted as they stand,
// without escaping, so a quotation mark inside an application name or link would end that value
// early. The language id and the version stand without quotation marks, so a version must not hold
// a space. Language id 7 and version 2.1 give a line holding /languageid=7 and ending in
// /showupdater /version=2.1.
QString TCorvantiConfiguration2014::UpdaterCommandLine(const QString& aApplication,
                                                       const QString& aDownloadUrl, int aLanguageId,
                                                       const QString& aVersion)
{
  return QStringLiteral("/applicationname=\"") + aApplication + QStringLiteral("\" ") +
         QStringLiteral("/applicationwindowname=\"Configuration2014_$$#QZR#$$\" ") +
         QStringLiteral("/downloadurl=\"") + aDownloadUrl + QStringLiteral("\" ") +
         QStringLiteral("/languageid=") + QString::number(aLanguageId) + QLatin1Char(' ') +
         QStringLiteral("/servicename=\"RecognitionUpdateClientService\" ") +
         QStringLiteral("/showupdater ") + QStringLiteral("/version=") + aVersion;
}

// Returns an empty text on success and a translated message otherwise. Callers must test that
// result first: when the answer is empty or the client throws, both output parameters keep the
// values they came in with.
QString TCorvantiConfiguration2014::RequestProductInfo(QString& aCurrentVersion, QString& aUpdateLink)
{
  // The failure message is set up front and cleared only after an answer has been read, so the
  // empty answer and the caught exception both end in it without code of their own.
  QString error = Translate(QStringLiteral("Unable to verify product version"));
  const QString url = mSettings.SigninBaseUrl + QStringLiteral("products?product=") +
                      BrandingValues().Product + QStringLiteral("&application=recognitionconfigurationtool");
  try {
    const QString response = mWebapiClient->Get(url, QString(), 2000);
    if (!response.isEmpty()) {
      const TCorvanti2014CommunicationEventProductResultRecord product = EventProductResultFromJson(response);
      aCurrentVersion = product.CurrentVersion;
      aUpdateLink = product.CurrentVersionUpdateLink;
      error.clear();
    }
  } catch (const EWebapiClient2018Error&) {
  }
  return error;
}

void TCorvantiConfiguration2014::CheckForUpdates()
{
  // Without an installed version there is nothing to compare with, so the check ends before the
  // service is asked.
  if (mInstalledProgramVersion.isEmpty()) {
    ShowMessageBox(QMessageBox::Warning,
                   Translate(QStringLiteral("$BrandApplication is not installed on this computer")) +
                       QLatin1Char('\r') +
                       Translate(QStringLiteral("You cannot update when running from a shared location")),
                   QMessageBox::Ok);
    return;
  }
  QString currentVersion, updateLink;
  const QString error = RequestProductInfo(currentVersion, updateLink);
  if (!error.isEmpty()) {
    ShowMessageBox(QMessageBox::Critical, error, QMessageBox::Ok);
    return;
  }
  // The versions are compared as texts for difference, not for order: "2.1" and "2.1.0" count as
  // different and lead to the question.
  if (currentVersion != mInstalledProgramVersion) {
    const int answer =
        ShowMessageBox(QMessageBox::Question,
                       Translate(QStringLiteral("A newer version is available")) + QLatin1Char('\r') +
                           Translate(QStringLiteral("Do you want to update now?")),
                       QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes)
      StartUpdater(currentVersion, updateLink);
  } else {
    ShowMessageBox(QMessageBox::Information, Translate(QStringLiteral("This application is up-to-date")),
                   QMessageBox::Ok);
  }
}

// Gives the program to start as the first item and its arguments after it, as StartUpdater
// expects. The list is empty when Updater.exe is not in the program folder.
QStringList TCorvantiConfiguration2014::UpdaterLaunch(const QString& aVersion,
                                                      const QString& aUpdateLink) const
{
  const QString updater = QDir(mSettings.ProgramFolder).filePath(QStringLiteral("Updater.exe"));
  if (!QFileInfo::exists(updater))
    return {};
  const QString commandLine =
      UpdaterCommandLine(BrandingValues().Application, aUpdateLink, mTranslator->LanguageId(), aVersion);
  // The updater replaces the installed program and needs administrator rights; it takes its
  // command line as one argument, exactly as it is written.
  return mSettings.Platform.ProcessLauncher->Elevated({updater, commandLine});
}

void TCorvantiConfiguration2014::StartUpdater(const QString& aVersion, const QString& aUpdateLink)
{
  // An empty list ends the start without a message. It must be tested before takeFirst, which
  // needs at least one item.
  QStringList launch = UpdaterLaunch(aVersion, aUpdateLink);
  if (launch.isEmpty())
    return;
  // Taking the program out leaves just its arguments in the list that is passed on.
  const QString program = launch.takeFirst();
  // Neither waited for nor checked: the updater closes this program through its window name.
  mSettings.Platform.ProcessLauncher->StartDetached(program, launch);
}
