// corvanti-admin script: reads script files the way the tool does, so that people who write them
// can see what the tool will make of them.
#include "AdminCommand.h"

#include "communication/CommunicationJsonReader.h"
#include "communication/TlsPinnedFingerprints.h"
#include "localization/BrandingValues.h"
#include "platform/DataProtection.h"
#include "platform/DesktopAutomation.h"
#include "platform/RecognitionToolSettings.h"
#include "platform/linux/FileRegistryStore.h"
#include "scripts/ScreenpopExecuter2014.h"
#include "scripts/ScriptFileReader.h"
#include "scripts/ScriptJson.h"
#include "scripts/ScriptManager.h"
#include "scripts/ScriptTestRun.h"
#include "servicelink/CodesignTrust.h"
#include "json/JsonParser.h"

#include <QEvent>
#include <QFileInfo>
#include <QObject>

namespace {

// Reads scripts for three actions: show prints one file as JSON, list prints a line per script in
// a folder, and run executes a script on this display. Run checks the action and its options, then
// ParseLanguage supplies the id that all three pass to the readers. For a run, ReadScriptInput
// fills the script record, ParseFieldOptions adds the given values, and a TMacroCallbackWindow
// must exist while the executer works. This constant is the language id used when none is given.
constexpr int kEnglish = 9;

// "--language" takes a Windows primary language id in decimal or as 0x.. (19 or 0x13: Dutch).
bool ParseLanguage(const TAdminOptions& aOptions, int& aLanguageId)
{
  bool ok = false;
  // Base 0 accepts decimal, 0x and octal forms, so "010" gives 8. The output is written even on
  // failure, so a caller must not go on after false.
  aLanguageId = aOptions.Value(QStringLiteral("language"), QString::number(kEnglish)).toInt(&ok, 0);
  if (!ok || aLanguageId < 0) {
    AdminError(QStringLiteral("corvanti-admin script: --language needs a language id such as 9 or 0x13\n"));
    return false;
  }
  return true;
}

int Show(const QString& aFile, int aLanguageId)
{
  const QFileInfo info(aFile);
  if (!info.isFile()) {
    AdminError(QStringLiteral("corvanti-admin script show: no such file %1\n").arg(aFile));
    return 1;
  }
  const auto script = ReadScriptFileIn(info.absolutePath(), info.fileName(), aLanguageId);
  // Printed before the type is tested, so the writer of an unusable file still sees what was read
  // from it; the message and exit code 1 come after.
  AdminOut(ScriptWithDefinitionsToJson(script) + QLatin1Char('\n'));
  if (script.ScriptType == eCorvanti2014CommunicationReplicatorScriptTypeNone) {
    AdminError(QStringLiteral("corvanti-admin script show: %1 is no usable script (not well-formed, no "
                              "\"script\" element or no known \"type\")\n")
                   .arg(aFile));
    return 1;
  }
  return 0;
}

int List(const QString& aFolder, int aLanguageId)
{
  if (!QFileInfo(aFolder).isDir()) {
    AdminError(QStringLiteral("corvanti-admin script list: no such folder %1\n").arg(aFolder));
    return 1;
  }
  TScriptManager manager;
  manager.ReadScripts(aFolder, aLanguageId);
  QString output;
  // Each line holds the file name, the caption and the availability as JSON, parted by tabs. A
  // folder without scripts gives empty output and still exit code 0.
  for (int index = 0; index < manager.ScriptCount(); ++index) {
    const TScriptAvailabilityRecord availability = manager.ScriptAvailabilityRecordAt(index);
    output += manager.GetScriptFilename(index) + QLatin1Char('\t') + availability.Caption +
              QLatin1Char('\t') + ScriptAvailabilityToJson(availability) + QLatin1Char('\n');
  }
  AdminOut(output);
  return 0;
}

// The receiver of a running macro's log callback, as the tool's message window is.
class TMacroCallbackWindow : public QObject
{
public:
  // Registers itself through a static function, so the registration is shared by the whole process
  // and a second window would replace the first.
  explicit TMacroCallbackWindow(TScreenpopExecuter2014& aExecuter) : mExecuter(aExecuter)
  {
    TScreenpopExecuter2014::SetCallbackWindow(this);
  }
  // Clears the registration so that the executer class does not keep a pointer to a destroyed
  // window.
  ~TMacroCallbackWindow() override { TScreenpopExecuter2014::SetCallbackWindow(nullptr); }
  // A copy would clear the shared registration when destroyed, while the original still relied on
  // it.
  TMacroCallbackWindow(const TMacroCallbackWindow&) = delete;
  TMacroCallbackWindow& operator=(const TMacroCallbackWindow&) = delete;

  bool event(QEvent* aEvent) override
  {
    // Other event types must go on to QObject, which handles its own events such as deferred
    // deletion and queued calls.
    if (aEvent->type() != static_cast<QEvent::Type>(kMacroCallbackMessage))
      return QObject::event(aEvent);
    mExecuter.DllCallbackProc();
    return true;
  }

private:
  // Lies in the range Qt leaves to applications, which starts at QEvent::User (1000). Only an
  // event with this number reaches DllCallbackProc.
  static constexpr int kMacroCallbackMessage = 4224;
  // Not owned: the executer has to outlive this window.
  TScreenpopExecuter2014& mExecuter;
};

// "ID=VALUE" pairs of a repeated option, in the order given.
bool ParseFieldOptions(const TAdminOptions& aOptions, const QString& aName,
                       TCorvanti2014CommunicationIdentifierValueRecordArray& aFields)
{
  for (const QString& pair : aOptions.Values(aName)) {
    const qsizetype equals = pair.indexOf(QLatin1Char('='));
    // Refuses both a missing sign (-1) and an empty ID (0). The first sign splits, so "url=a=b"
    // gives ID "url" and value "a=b", and "id=" gives an empty value.
    if (equals <= 0) {
      AdminError(
          QStringLiteral("corvanti-admin script run: --%1 needs ID=VALUE, not \"%2\"\n").arg(aName, pair));
      // Pairs before the bad one are already in aFields, so the caller has to drop the whole set.
      return false;
    }
    SetIdentifierValue(aFields, pair.left(equals), pair.mid(equals + 1));
  }
  return true;
}

// A script object as the web services keep it ({...}) or a script file (<script>...).
bool ReadScriptInput(const QString& aFile, int aLanguageId,
                     TCorvanti2014CommunicationReplicatorScriptRecord& aScript)
{
  QByteArray content;
  if (!AdminReadInput(aFile, content))
    return false;
  const QString name = aFile == QLatin1String("-") ? QStringLiteral("standard input") : aFile;
  // This trimmed copy serves to recognise JSON and to parse it; a script file is read from the
  // untouched content. The UTF-8 byte order mark is no white space to trimmed(), so it is cut off
  // separately, and the second trim brings a following brace to the front.
  QByteArray start = content.trimmed();
  if (start.startsWith("\xEF\xBB\xBF"))
    start = start.mid(3).trimmed();
  if (start.startsWith('{')) {
    // Parsed here only to tell broken JSON or a non-object apart from a well-formed object that is
    // no script. The reader below takes the same bytes again and shows the second case by the type
    // None.
    const std::optional<TJsonValue> json = ParseJson(start);
    if (!json || json->Kind() != TJsonKind::eObject) {
      AdminError(QStringLiteral("corvanti-admin script run: %1 is no JSON script object\n").arg(name));
      return false;
    }
    aScript = ReplicatorScriptFromJson(start);
    if (aScript.ScriptType == eCorvanti2014CommunicationReplicatorScriptTypeNone) {
      AdminError(QStringLiteral("corvanti-admin script run: %1 is no usable script object (it needs a known "
                                "\"ScriptType\" and the members \"CSDParams\" and \"Keystrokes\")\n")
                     .arg(name));
      return false;
    }
    return true;
  }
  aScript = ReadScriptContent(content, QFileInfo(aFile).fileName(), aLanguageId);
  if (aScript.ScriptType == eCorvanti2014CommunicationReplicatorScriptTypeNone) {
    AdminError(QStringLiteral("corvanti-admin script run: %1 is no usable script (neither a JSON script "
                              "object nor a script file with a known \"type\")\n")
                   .arg(name));
    return false;
  }
  return true;
}

// Runs the script the way the tool's "Test" action does, on this display.
int RunScript(const TAdminOptions& aOptions, const QString& aFile, int aLanguageId)
{
  TCorvanti2014CommunicationReplicatorScriptRecord script;
  // Input that cannot be read or used gives 2, which leaves 1 to mean that the script ran and
  // failed.
  if (!ReadScriptInput(aFile, aLanguageId, script))
    return 2;
  const TBrandingValues& branding = BrandingValues();
  TCorvanti2014CommunicationIdentifierValueRecordArray recognitionFields;
  // Call fields start from the test values, and the --call pairs are then applied to them;
  // recognition fields start empty and hold only what --field gives.
  TCorvanti2014CommunicationIdentifierValueRecordArray callFields =
      TScriptTestRun::TestCallFields(TRecognitionToolSettings(
          std::make_shared<TFileRegistryStore>(TRegistryHive::eCurrentUser),
          std::make_shared<TFileRegistryStore>(TRegistryHive::eLocalMachine),
          std::make_shared<const TDataProtection>(TKeyLocations::FromProcessEnvironment()), branding.Product,
          branding.ProductHeader));
  if (!ParseFieldOptions(aOptions, QStringLiteral("field"), recognitionFields) ||
      !ParseFieldOptions(aOptions, QStringLiteral("call"), callFields))
    return 2;

  const TTlsPinnedFingerprints::TLoadResult pins = TTlsPinnedFingerprints::Load();
  // A problem with the pins is reported but does not stop the run, which goes on with the
  // fingerprints that Load returned.
  if (!pins.Error.isEmpty())
    AdminError(QStringLiteral("corvanti-admin script run: %1\n").arg(pins.Error));
  // Declared before the executer that is built on it, so it is destroyed after it.
  const std::unique_ptr<TDesktopAutomation> desktop = NewSystemDesktopAutomation();
  const std::unique_ptr<TScreenpopExecuter2014> executer = TScriptTestRun::NewExecuter(
      *desktop, TCodesignTrust::FromProcessEnvironment(), pins.Fingerprints, branding.Product);
  executer->OnGetLanguageId(
      [aLanguageId](TScreenpopExecuter2014*) { return static_cast<quint16>(aLanguageId); });
  const bool verbose = aOptions.Has(QStringLiteral("verbose"));
  // The handler is set in either case and drops the messages without --verbose. Log lines go
  // through AdminError, apart from the result text that AdminOut prints.
  executer->OnLog([verbose](TScreenpopExecuter2014*, const QString& aMessage) {
    if (verbose)
      AdminError(QStringLiteral("log: %1\n").arg(aMessage));
  });
  // Must be in place before Run so that log callbacks find a receiver. Being declared last, it is
  // also destroyed first, while the executer it refers to still exists.
  const TMacroCallbackWindow callbackWindow(*executer);
  const QString result = TScriptTestRun::Run(*executer, script, recognitionFields, callFields);
  // The result is the error text, so empty means success.
  if (result.isEmpty())
    return 0;
  AdminOut(result + QLatin1Char('\n'));
  return 1;
}

int Run(const QStringList& aArguments)
{
  const TAdminOptions options(aArguments,
                              {QStringLiteral("language"), QStringLiteral("field"), QStringLiteral("call")},
                              {QStringLiteral("verbose")});
  if (!options.IsValid()) {
    AdminError(QStringLiteral("corvanti-admin script: %1\n").arg(options.Error()));
    return 2;
  }
  const QStringList& positionals = options.Positionals();
  // value(0) gives an empty string when there are no positionals, where at(0) would be out of
  // range; the size test below then shows the usage.
  const QString action = positionals.value(0);
  const bool known =
      action == QLatin1String("show") || action == QLatin1String("list") || action == QLatin1String("run");
  // The field, call and verbose options only have a meaning for run; with show or list they lead
  // to the usage text instead of being ignored.
  const bool fieldsAllowed = action == QLatin1String("run") ||
                             (!options.Has(QStringLiteral("field")) && !options.Has(QStringLiteral("call")) &&
                              !options.Has(QStringLiteral("verbose")));
  if (positionals.size() != 2 || !known || !fieldsAllowed) {
    AdminError(QStringLiteral("usage: corvanti-admin script show [--language ID] FILE\n"
                              "       corvanti-admin script list [--language ID] FOLDER\n"
                              "       corvanti-admin script run [--language ID] [--field ID=VALUE]... "
                              "[--call ID=VALUE]... [--verbose] FILE\n"));
    return 2;
  }
  int languageId = kEnglish;
  if (!ParseLanguage(options, languageId))
    return 2;
  if (action == QLatin1String("run"))
    return RunScript(options, positionals.at(1), languageId);
  // The action was checked above and run has returned, so anything but show is list here.
  return action == QLatin1String("show") ? Show(positionals.at(1), languageId)
                                         : List(positionals.at(1), languageId);
}

const TAdminCommandRegistration registration(
    {QStringLiteral("script"),
     QStringLiteral(
         "script show [--language ID] FILE    script file as the tool reads it (JSON)\n"
         "script list [--language ID] FOLDER  key, caption and availability of each script file\n"
         "script run [--language ID] [--field ID=VALUE]... [--call ID=VALUE]... [--verbose] FILE\n"
         "                                    run a script (JSON script object or script file, - for\n"
         "                                    standard input) as the tool's Test does; prints the\n"
         "                                    error text and exits 1 when it fails"),
     Run});

} // namespace
