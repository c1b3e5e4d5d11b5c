/*
 * Connects a wizard form to a script manager that reads a temporary folder, and builds the script
 * files and field records the tests need. AddScript writes a file and reloads the manager, so the
 * form's next question already sees it. The form's callbacks capture the harness by pointer, so it
 * has to stay at one address while the form is in use.
 */
#include "ScriptWizardTestSupport.h"

#include <QDir>
#include <QFile>

TScriptWizardHarness::TScriptWizardHarness()
    : mForm(std::make_unique<TCorvantiConfiguration2014ScriptWizardForm>())
{
  // QTemporaryDir::path has no trailing slash, so one is added here and in Reload.
  mForm->SetScriptsFolder(mFolder.path() + QLatin1Char('/'));
  // Read at each call, so a changed mLanguageId reaches the form at once, but the manager only
  // with the next Reload.
  mForm->OnGetCurrentLanguageId([this] { return mLanguageId; });
  mForm->OnGetScriptCount([this] { return mManager.ScriptCount(); });
  mForm->OnGetScriptFilename([this](int aIndex) { return mManager.GetScriptFilename(aIndex); });
  mForm->OnGetScriptAvailabilityRecord(
      [this](const QString& aName) { return mManager.GetScriptAvailabilityRecord(aName); });
  // Scripts sent for testing are only collected, so a test can inspect them.
  mForm->OnTestScript(
      [this](const TCorvanti2014CommunicationReplicatorScriptRecord& aScript) { mTested.append(aScript); });
  mForm->resize(800, 600);
}

void TScriptWizardHarness::AddScript(const QString& aFileName, const QByteArray& aXml)
{
  QFile file(QDir(mFolder.path()).filePath(aFileName + QStringLiteral(".xml")));
  if (file.open(QIODevice::WriteOnly))
    file.write(aXml);
  file.close();
  Reload();
}

void TScriptWizardHarness::Reload()
{
  mManager.ReadScripts(mFolder.path() + QLatin1Char('/'), mLanguageId);
}

QByteArray TScriptWizardHarness::ScriptXml(const QString& aInner)
{
  return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<script>") + aInner +
          QStringLiteral("</script>\n"))
      .toUtf8();
}

// The identifier is the label in lower case: "Customer" gives "customer".
TCorvanti2014CommunicationReplicatorDatasourceFieldRecord TestField(const QString& aLabel,
                                                                    const QString& aType)
{
  TCorvanti2014CommunicationReplicatorDatasourceFieldRecord field;
  field.FieldLabel = aLabel;
  field.Identifier = aLabel.toLower();
  field.FieldType = aType;
  return field;
}
