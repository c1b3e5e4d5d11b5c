/*
 * Gathers the steps of a trial run so that its callers share them. NewExecuter sets up an executor
 * with its macro folder, TestCallFields supplies sample call data, and Run prepares and executes a
 * script with both. Nothing is kept here between calls; the caller owns the executor and passes it
 * to Run.
 */
#include "scripts/ScriptTestRun.h"

#include "communication/CommunicationDateTime.h"
#include "communication/CommunicationVocabulary.h"
#include "platform/RecognitionToolSettings.h"
#include "scripts/ScreenpopExecuter2014.h"

#include <QDir>
#include <QStandardPaths>

// aProduct must be a relative name, because QDir::filePath returns an absolute one unchanged and
// the data folder would drop out. The trailing slash is kept in the result.
QString TScriptTestRun::MacroFolder(const QString& aProduct)
{
  const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return QDir(dataHome).filePath(aProduct + QStringLiteral("/scripts/"));
}

std::unique_ptr<TScreenpopExecuter2014> TScriptTestRun::NewExecuter(TDesktopAutomation& aDesktop,
                                                                    const TCodesignTrust& aTrust,
                                                                    QStringList aPins,
                                                                    const QString& aProduct)
{
  auto executer = std::make_unique<TScreenpopExecuter2014>(
      aDesktop, aTrust, TScreenpopExecuter2014::ConfiguredMacroBaseUrl(), std::move(aPins));
  const QString folder = MacroFolder(aProduct);
  // mkpath creates missing parent folders as well and also succeeds when the folder is already
  // there.
  QDir().mkpath(folder);
  executer->SetMacroFolder(folder);
  return executer;
}

TCorvanti2014CommunicationIdentifierValueRecordArray
TScriptTestRun::TestCallFields(const TRecognitionToolSettings& aSettings)
{
  // The samples go in before loading, so they remain wherever the settings put nothing in their
  // place.
  TTestScriptValues stored{QStringLiteral("0123456789"), QStringLiteral("John Doe"),
                           QStringLiteral("100"),        QStringLiteral("Device 100"),
                           QStringLiteral("200"),        QStringLiteral("Support")};
  aSettings.LoadTestScriptValues(stored);
  // Values are matched to names by position alone, so this order must follow CallFieldIdentifiers:
  // the number is index 0, the start time index 6.
  const QStringList values{stored.Number,
                           stored.NumberName,
                           stored.Device,
                           stored.DeviceName,
                           stored.DDI,
                           stored.DDIName,
                           FormatDateTimeText(NowDateTime())};
  TCorvanti2014CommunicationIdentifierValueRecordArray fields;
  const QStringList& names = CallFieldIdentifiers();
  // Runs over the names, not the values: a name beyond the seven values gets an empty text from
  // value(), where at() would be out of range.
  for (qsizetype index = 0; index < names.size(); ++index)
    fields.append({names.at(index), values.value(index)});
  return fields;
}

QString TScriptTestRun::Run(TScreenpopExecuter2014& aExecuter,
                            const TCorvanti2014CommunicationReplicatorScriptRecord& aScript,
                            const TCorvanti2014CommunicationIdentifierValueRecordArray& aRecognitionFields,
                            const TCorvanti2014CommunicationIdentifierValueRecordArray& aCallFields)
{
  // PrepareScriptRecord works on the record it is given, so a copy keeps the caller's placeholders
  // for the next test. It has to come before ExecutePopup, which receives the filled-in copy.
  TCorvanti2014CommunicationReplicatorScriptRecord prepared = aScript;
  aExecuter.PrepareScriptRecord(prepared, aRecognitionFields, aCallFields);
  return aExecuter.ExecutePopup(prepared);
}
