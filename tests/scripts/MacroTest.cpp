// CSD scripts: macros fetched from the reference web services over TLS on loopback, checked for
// their signer, loaded, called and unloaded again.
#include "QtPrinters.h"
#include "VendorServerHarness.h"

#include "communication/CommunicationCommaText.h"
#include "platform/test/RecordingDesktopAutomation.h"
#include "scripts/ScreenpopExecuter2014.h"
#include "servicelink/CodesignTrust.h"
#include "servicelink/CodesignVerdictCache.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

using TScript = TCorvanti2014CommunicationReplicatorScriptRecord;
using TFields = TCorvanti2014CommunicationIdentifierValueRecordArray;

// Shared by the whole suite: SetUpTestSuite creates them and TearDownTestSuite deletes them.
// Helpers such as Path() use gFolder without a check and may be called only in between.
TVendorServerHarness* gHarness = nullptr;
TVendorServerProcess* gServer = nullptr;
QTemporaryDir* gFolder = nullptr;

QString Path(const QString& aName)
{
  return QDir(gFolder->path()).filePath(aName);
}

QString FilesFolder()
{
  return Path(QStringLiteral("files"));
}

// Both development roots are trusted and the usual publishers accepted, so only the signer's
// name tells our macros from the stranger's.
TCodesignTrust Trust()
{
  return TCodesignTrust(Path(QStringLiteral("roots")), TCodesignTrust::DefaultPublishers());
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray Bytes(const QString& aPath)
{
  QFile file(aPath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the former content, and gives true only when all bytes were taken.
bool Write(const QString& aPath, const QByteArray& aBytes)
{
  QFile file(aPath);
  return file.open(QIODevice::WriteOnly) && file.write(aBytes) == aBytes.size();
}

// Gives -1 when the kit did not start, crashed or took more than 60 seconds, so 0 always means
// that it ran to its end and succeeded. Its error output goes to that of the test.
int SigningKit(const QStringList& aArguments)
{
  QProcess kit;
  kit.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  kit.start(QStringLiteral(SIGNING_KIT), aArguments);
  if (!kit.waitForFinished(60000) || kit.exitStatus() != QProcess::NormalExit)
    return -1;
  return kit.exitCode();
}

// Copies aSource to aFolder/aName and signs it there with aKit (none: no signature).
void Place(const QString& aSource, const QString& aFolder, const QString& aName, const QString& aKit)
{
  const QString target = QDir(aFolder).filePath(aName);
  // QFile::copy does not overwrite, so a file left from an earlier call would make it fail.
  QFile::remove(target);
  ASSERT_TRUE(QFile::copy(aSource, target)) << aSource.toStdString();
  if (!aKit.isEmpty()) {
    // The kit is named by its folder below gFolder. The signature becomes a file of its own beside
    // the target, with ".p7s" added to the name, and the macro's bytes stay as they were.
    ASSERT_EQ(SigningKit({QStringLiteral("sign"), Path(aKit), target}), 0);
  }
}

// The window a running macro's log callback reaches, like the tool's message window.
class TCallbackWindow : public QObject
{
public:
  explicit TCallbackWindow(TScreenpopExecuter2014& aExecuter) : mExecuter(aExecuter) {}
  bool event(QEvent* aEvent) override
  {
    // The number lies in Qt's range for user events, which starts at 1000, so it meets no event of
    // Qt's own. For this type the window calls back into the executer, and the macro's message
    // then comes out through the OnLog handler.
    if (aEvent->type() != static_cast<QEvent::Type>(4224))
      return QObject::event(aEvent);
    ++mCallbacks;
    mExecuter.DllCallbackProc();
    return true;
  }
  int mCallbacks = 0;

private:
  // Held by reference, so the executer must outlive the window. In the test below the window is a
  // local and the executer a member of the fixture.
  TScreenpopExecuter2014& mExecuter;
};

// The keys, the signed files and the server are made once for the suite, while the macro folder,
// the output folder and the executer are new for each test. Tests therefore leave the served files
// alone and change just their local copies.
class MacroTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    gFolder = new QTemporaryDir;
    ASSERT_TRUE(gFolder->isValid());
    // Two development kits: ours, and one whose signer is no accepted publisher. Both roots are
    // trusted, so only the signer's name tells them apart.
    ASSERT_EQ(SigningKit({QStringLiteral("init"), Path(QStringLiteral("kit"))}), 0);
    ASSERT_EQ(SigningKit({QStringLiteral("init"), Path(QStringLiteral("stranger")),
                          QStringLiteral("--common-name"), QStringLiteral("Someone Else Ltd")}),
              0);
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("roots"))));
    // Both kits give their root the same file name, so the copies are named after the kits;
    // otherwise the second copy would fail on the first.
    for (const char* kit : {"kit", "stranger"}) {
      ASSERT_TRUE(QFile::copy(Path(QLatin1String(kit) + "/trusted-roots/corvanti-development-root.pem"),
                              Path(QStringLiteral("roots/%1.pem").arg(QLatin1String(kit)))));
    }

    // What the web services hand out.
    const QString files = FilesFolder();
    ASSERT_TRUE(QDir().mkpath(files));
    const QString callLog = QStringLiteral(CALL_LOG_MACRO);
    Place(callLog, files, QStringLiteral("CallLog.csd"), QStringLiteral("kit"));
    Place(callLog, files, QStringLiteral("Unsigned.csd"), QString());
    Place(callLog, files, QStringLiteral("Stranger.csd"), QStringLiteral("stranger"));
    // This and CallLog.so are the good macro, properly signed, under other names, so that nothing
    // but the name can make them invalid.
    Place(callLog, files, QStringLiteral("CallLog.csd.csd"), QStringLiteral("kit"));
    Place(callLog, files, QStringLiteral("CallLog.so"), QStringLiteral("kit"));
    Place(QStringLiteral(NO_ENTRY_MACRO), files, QStringLiteral("NoEntry.csd"), QStringLiteral("kit"));
    Place(QStringLiteral(SILENT_MACRO), files, QStringLiteral("Silent.csd"), QStringLiteral("kit"));
    // Signed, then changed: the signature no longer covers the bytes.
    Place(callLog, files, QStringLiteral("Tampered.csd"), QStringLiteral("kit"));
    {
      // The inner block closes the file, which writes the added byte out before the server starts.
      QFile tampered(QDir(files).filePath(QStringLiteral("Tampered.csd")));
      ASSERT_TRUE(tampered.open(QIODevice::Append));
      tampered.write("x");
    }
    // Signed, but no library at all.
    ASSERT_TRUE(Write(QDir(files).filePath(QStringLiteral("Garbage.csd")), QByteArray(4096, 'g')));
    ASSERT_EQ(SigningKit(
                  {QStringLiteral("sign"), Path(QStringLiteral("kit")), QDir(files).filePath("Garbage.csd")}),
              0);
    // On the server a file of the same size as the macro, but no macro: a client that keeps its
    // cached copy never sees it.
    ASSERT_TRUE(
        Write(QDir(files).filePath(QStringLiteral("Cached.csd")), QByteArray(Bytes(callLog).size(), '\0')));

    gHarness = new TVendorServerHarness;
    // Has to come before the server starts, which needs the harness with its certificate. The
    // executers later take their pins from it as well.
    ASSERT_EQ(gHarness->Prepare(), QString());
    gServer = new TVendorServerProcess;
    ASSERT_EQ(gServer->Start(*gHarness, gHarness->CertificateFile(QStringLiteral("localhost-chain.pem")),
                             {QStringLiteral("--files"), files}),
              QString());
  }

  static void TearDownTestSuite()
  {
    // The server is stopped first, because it serves files from the folder that is deleted below.
    // Its exit code is checked too, so a server that ends badly fails the suite.
    if (gServer != nullptr) {
      EXPECT_EQ(gServer->Stop(), 0);
    }
    delete gServer;
    delete gHarness;
    delete gFolder;
    gServer = nullptr;
    gHarness = nullptr;
    gFolder = nullptr;
  }

  void SetUp() override
  {
    // Still null when the set-up of the suite stopped before it came to the server; the test then
    // ends here and does not use a null pointer.
    ASSERT_NE(gServer, nullptr);
    ASSERT_TRUE(mMacroFolder.isValid());
    // The cache is shared by the whole process, so verdicts from earlier tests would still be in
    // it.
    TCodesignVerdictCache::Shared().Clear();
    mExecuter = NewExecuter(gServer->Url() + QStringLiteral("files/"), gHarness->Pins());
  }

  // The callback window is set on the class and not on one executer, so the pointer to a test's
  // local window would otherwise stay set for the tests that follow.
  void TearDown() override { TScreenpopExecuter2014::SetCallbackWindow(nullptr); }

  // A test may call this again with another address or other pins: the new executer works on the
  // same macro folder and finds the files cached there, and its messages go to the same mLog.
  std::unique_ptr<TScreenpopExecuter2014> NewExecuter(const QString& aBaseUrl, const QStringList& aPins)
  {
    auto executer = std::make_unique<TScreenpopExecuter2014>(mDesktop, Trust(), aBaseUrl, aPins);
    executer->SetMacroFolder(mMacroFolder.path());
    executer->OnLog([this](TScreenpopExecuter2014*, const QString& aMessage) { mLog += aMessage; });
    return executer;
  }

  QString Local(const QString& aName) const { return QDir(mMacroFolder.path()).filePath(aName); }

  static TScript MacroScript(const QString& aFileName, const TFields& aParameters = {})
  {
    TScript script;
    script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeCSD;
    script.CSDFileName = aFileName;
    script.CSDParams = aParameters;
    return script;
  }

  // Works on a copy, so the caller's script keeps its placeholders and can be run again. Field
  // values are filled in before the execution. The result is an empty string on success and
  // otherwise the message for the user.
  QString Run(const TScript& aScript, const TFields& aRecognitionFields = {}, const TFields& aCallFields = {})
  {
    TScript prepared = aScript;
    mExecuter->PrepareScriptRecord(prepared, aRecognitionFields, aCallFields);
    return mExecuter->ExecutePopup(prepared);
  }

  QTemporaryDir mMacroFolder;
  QTemporaryDir mOutput;
  TRecordingDesktopAutomation mDesktop;
  // Declared after mDesktop, on which it is built, and so destroyed before it.
  std::unique_ptr<TScreenpopExecuter2014> mExecuter;
  QStringList mLog;
};

TEST_F(MacroTest, TheExampleMacroGetsItsThreeTextsAndLogsThroughTheCallback)
{
  TCallbackWindow window(*mExecuter);
  TScreenpopExecuter2014::SetCallbackWindow(&window);
  // The comma and the space in the file name make sure that the parameter text has to be quoted.
  const QString logFile = QDir(mOutput.path()).filePath(QStringLiteral("calls, today.csv"));
  const TScript script =
      MacroScript(QStringLiteral("CallLog.csd"), {{QStringLiteral("LogFile"), logFile},
                                                  {QStringLiteral("WriteHeader"), false},
                                                  {QStringLiteral("Separator"), QStringLiteral("|")}});
  const TFields recognition{{QStringLiteral("Name"), QStringLiteral("Smith \"Jr\"")}};
  const TFields call{{QStringLiteral("Caller number"), QStringLiteral("0123 456")},
                     {QStringLiteral("Caller name"), QStringLiteral("Jan")}};

  EXPECT_EQ(Run(script, recognition, call), QString());
  // Each of the three columns is a comma text, quoted once more as a CSV field. Smith "Jr" shows
  // both steps: the comma text is "Name=Smith ""Jr""", and the CSV doubles its quotes again and
  // puts a pair around it, which leaves seven quotes after Jr. WriteHeader=False has no space and
  // needs no quotes of its own.
  EXPECT_EQ(Bytes(logFile),
            QByteArray(R"("""Caller number=0123 456"",""Caller name=Jan"""|"""Name=Smith """"Jr"""""""|)") +
                "\"\"\"LogFile=" + logFile.toUtf8() + "\"\",WriteHeader=False,Separator=|\"\r\n");
  EXPECT_EQ(window.mCallbacks, 1);
  EXPECT_EQ(mLog, QStringList{QStringLiteral("Call written to ") + logFile});
  EXPECT_TRUE(QFile::exists(Local(QStringLiteral("CallLog.csd"))));
  // The macro is stored exactly as it was built, since its signature is kept in a separate file.
  EXPECT_EQ(Bytes(Local(QStringLiteral("CallLog.csd"))), Bytes(QStringLiteral(CALL_LOG_MACRO)));

  // A log callback after the run finds no macro loaded and does nothing.
  QEvent late(static_cast<QEvent::Type>(4224));
  // sendEvent delivers at once, so the callback has already run when the count is checked. It is
  // still the one message from the run.
  QCoreApplication::sendEvent(&window, &late);
  EXPECT_EQ(mLog.size(), 1);
}

// The example macro's own parameters: the file's encoding and how many entries it keeps.
TEST_F(MacroTest, TheExampleMacroKeepsItsFileInTheChosenEncodingAndLength)
{
  const struct
  {
    const char* Encoding;
    QByteArray Expected; // after three calls from "caf\u00e9 1", "caf\u00e9 2", "caf\u00e9 3 \u20ac"
  } cases[] = {
      {"UTF-8", "\"Call fields\";\"Recognition fields\";\"Parameters\"\r\n"
                "\"\"\"Caller name=caf\xC3\xA9 2\"\"\";\"\";\"P\"\r\n"
                "\"\"\"Caller name=caf\xC3\xA9 3 \xE2\x82\xAC\"\"\";\"\";\"P\"\r\n"},
      {"ISO-8859-1", "\"Call fields\";\"Recognition fields\";\"Parameters\"\r\n"
                     "\"\"\"Caller name=caf\xE9 2\"\"\";\"\";\"P\"\r\n"
                     "\"\"\"Caller name=caf\xE9 3 ?\"\"\";\"\";\"P\"\r\n"},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.Encoding);
    const QString logFile =
        QDir(mOutput.path()).filePath(QLatin1String(entry.Encoding) + QStringLiteral(".csv"));
    for (const QString& caller : {QStringLiteral("caf\u00e9 1"), QStringLiteral("caf\u00e9 2"),
                                  QStringLiteral("caf\u00e9 3 \u20ac")}) {
      // Prepared without fields the parameters keep their types; only the last call's text matters.
      TScript script = MacroScript(QStringLiteral("CallLog.csd"),
                                   {{QStringLiteral("LogFile"), logFile},
                                    {QStringLiteral("MaxEntries"), 2},
                                    {QStringLiteral("Encoding"), QLatin1String(entry.Encoding)}});
      EXPECT_EQ(Run(script, {}, {{QStringLiteral("Caller name"), caller}}), QString());
    }
    // The parameters column differs per file; compare it as "P".
    QByteArray content = Bytes(logFile);
    // Built the way the macro writes the column, which includes the path of the temporary folder.
    // The leading ";" ties the match to a whole column.
    const QByteArray parameters =
        ";\"LogFile=" + logFile.toUtf8() + ",MaxEntries=2,Encoding=" + entry.Encoding + "\"";
    content.replace(parameters, ";\"P\"");
    EXPECT_EQ(content, entry.Expected);
  }

  // UTF-16: little endian with a byte order mark, one entry kept.
  const QString logFile = QDir(mOutput.path()).filePath(QStringLiteral("utf16.csv"));
  // With one entry kept and no header, the second call has to push out the first.
  for (const QString& caller : {QStringLiteral("first"), QStringLiteral("\u20ac second")}) {
    TScript script =
        MacroScript(QStringLiteral("CallLog.csd"), {{QStringLiteral("LogFile"), logFile},
                                                    {QStringLiteral("WriteHeader"), false},
                                                    {QStringLiteral("MaxEntries"), 1},
                                                    {QStringLiteral("Encoding"), QStringLiteral("UTF-16")}});
    EXPECT_EQ(Run(script, {}, {{QStringLiteral("Caller name"), caller}}), QString());
  }
  const QByteArray content = Bytes(logFile);
  // The two bytes are U+FEFF in little-endian order. The text below starts behind them, so their
  // absence ends the test.
  ASSERT_TRUE(content.startsWith("\xFF\xFE"));
  // Skips the two bytes of the mark and counts in units of two bytes. The cast reads them in the
  // byte order of the machine, so this expects a little-endian one.
  const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(content.constData() + 2),
                                          (content.size() - 2) / 2);
  EXPECT_TRUE(text.startsWith(QStringLiteral("\"\"\"Caller name=\u20ac second\"\"\";\"\";")))
      << text.toStdString();
  // A single line end proves that the first entry is gone.
  EXPECT_EQ(text.count(QStringLiteral("\r\n")), 1);
}

TEST_F(MacroTest, TheMacrosErrorTextIsTheResultInTheUsersLanguage)
{
  // A folder where the log file should be: the macro cannot write it.
  const TScript script =
      MacroScript(QStringLiteral("CallLog.csd"), {{QStringLiteral("LogFile"), mOutput.path()}});
  // No language handler is set yet, and the message comes in English.
  EXPECT_EQ(Run(script), QStringLiteral("The call log file %1 could not be written").arg(mOutput.path()));
  // Set between two runs of the same executer, so the language has to be asked for after its
  // creation. The handler stays in place, which is why the last message, for a missing LogFile, is
  // in Dutch too.
  mExecuter->OnGetLanguageId([](TScreenpopExecuter2014*) { return quint16(19); });
  EXPECT_EQ(Run(script),
            QStringLiteral("Het gesprekkenlogbestand %1 kon niet worden geschreven").arg(mOutput.path()));
  EXPECT_EQ(Run(MacroScript(QStringLiteral("CallLog.csd"))),
            QStringLiteral("Het gesprekkenlog heeft geen logbestand (parameter LogFile)"));
}

TEST_F(MacroTest, OutcomesOfMacrosThatAreNoUsableMacro)
{
  // Garbage.csd carries a valid signature, so it passes that check, fails to load and is kept. The
  // macros refused for their signature, in a later test, give the same text but are deleted. The
  // name with "../files/" leads back to a macro that does exist on the server, so its failure does
  // not come from a missing file.
  const struct
  {
    const char* Name;
    const char* Result;
    bool KeptLocally;
  } cases[] = {
      {"NoEntry.csd", "", true},
      {"Silent.csd", "An error occured while executing the script", true},
      {"Garbage.csd", "The macro could not be loaded", true},
      {"CallLog.csd.csd", "The macro is invalid", true},
      {"CallLog.so", "The macro is invalid", true},
      {"Missing.csd", "The macro could not be downloaded", false},
      {"../files/CallLog.csd", "The macro could not be downloaded", false},
      {"", "The macro could not be downloaded", false},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.Name);
    EXPECT_EQ(Run(MacroScript(QLatin1String(entry.Name))), QLatin1String(entry.Result));
    if (*entry.Name != 0) {
      // For the name with "../" this looks beside the macro folder, so it also shows that nothing
      // was written there.
      EXPECT_EQ(QFileInfo(Local(QLatin1String(entry.Name))).isFile(), entry.KeptLocally);
    }
  }
}

TEST_F(MacroTest, AMacroFolderWithTheExtensionInItsPathMakesTheMacroInvalid)
{
  QTemporaryDir other;
  // The full path then contains ".csd" twice, as it does with CallLog.csd.csd. From the usual
  // folder the same NoEntry.csd is not called invalid, so the folder alone makes the difference.
  ASSERT_TRUE(QDir(other.path()).mkpath(QStringLiteral("macros.csd")));
  mExecuter->SetMacroFolder(QDir(other.path()).filePath(QStringLiteral("macros.csd")));
  EXPECT_EQ(Run(MacroScript(QStringLiteral("NoEntry.csd"))), QStringLiteral("The macro is invalid"));
}

// Downloaded code runs only when a publisher we accept signed exactly these bytes; what fails
// the check is not kept.
TEST_F(MacroTest, MacrosWithoutAnAcceptedSignatureAreRefusedAndDeleted)
{
  // The macro would write this file if it ran, so its absence after the loop proves that none of
  // the three did.
  const QString logFile = QDir(mOutput.path()).filePath(QStringLiteral("calls.csv"));
  for (const char* name : {"Unsigned.csd", "Stranger.csd", "Tampered.csd"}) {
    SCOPED_TRACE(name);
    // Cleared for each name, so that the count of one message below belongs to this macro alone.
    mLog.clear();
    EXPECT_EQ(Run(MacroScript(QLatin1String(name), {{QStringLiteral("LogFile"), logFile}})),
              QStringLiteral("The macro could not be loaded"));
    EXPECT_FALSE(QFile::exists(Local(QLatin1String(name))));
    // The signature must go together with the macro it was fetched for.
    EXPECT_FALSE(QFile::exists(Local(QLatin1String(name) + QStringLiteral(".p7s"))));
    EXPECT_EQ(mLog.size(), 1);
    // Only the start of the message is compared, as the reason that follows differs from case to
    // case.
    EXPECT_TRUE(
        mLog.value(0).startsWith(QStringLiteral("The macro %1 was refused: ").arg(QLatin1String(name))))
        << mLog.value(0).toStdString();
  }
  EXPECT_FALSE(QFile::exists(logFile)) << "a refused macro ran";
}

TEST_F(MacroTest, ACachedMacroIsUsedWhileTheServerAnnouncesTheSameSize)
{
  // The cached copy is the real macro; the server's file of that name only has the same size.
  QTemporaryDir staging;
  // Signed in a folder of its own, then copied with its signature: the cached macro has to pass
  // the signature check as well.
  Place(QStringLiteral(CALL_LOG_MACRO), staging.path(), QStringLiteral("Cached.csd"), QStringLiteral("kit"));
  ASSERT_TRUE(QFile::copy(QDir(staging.path()).filePath(QStringLiteral("Cached.csd")),
                          Local(QStringLiteral("Cached.csd"))));
  ASSERT_TRUE(QFile::copy(QDir(staging.path()).filePath(QStringLiteral("Cached.csd.p7s")),
                          Local(QStringLiteral("Cached.csd.p7s"))));
  const QString logFile = QDir(mOutput.path()).filePath(QStringLiteral("calls.csv"));
  // The served file consists of zero bytes and could not run, so an empty result together with a
  // written log file means that the local copy was used.
  EXPECT_EQ(Run(MacroScript(QStringLiteral("Cached.csd"), {{QStringLiteral("LogFile"), logFile}})),
            QString());
  EXPECT_EQ(Bytes(Local(QStringLiteral("Cached.csd"))), Bytes(QStringLiteral(CALL_LOG_MACRO)));
  EXPECT_TRUE(QFile::exists(logFile));
}

TEST_F(MacroTest, ACachedMacroOfAnotherSizeIsDownloadedAgain)
{
  // These 12 bytes cannot match the size that the server announces for the real macro, which leads
  // to a new download.
  ASSERT_TRUE(Write(Local(QStringLiteral("CallLog.csd")), "an old macro"));
  ASSERT_TRUE(Write(Local(QStringLiteral("CallLog.csd.p7s")), "an old signature"));
  const QString logFile = QDir(mOutput.path()).filePath(QStringLiteral("calls.csv"));
  EXPECT_EQ(Run(MacroScript(QStringLiteral("CallLog.csd"), {{QStringLiteral("LogFile"), logFile}})),
            QString());
  EXPECT_EQ(Bytes(Local(QStringLiteral("CallLog.csd"))), Bytes(QStringLiteral(CALL_LOG_MACRO)));
  // The signature has to be replaced along with the macro, because the old one would not cover the
  // new bytes.
  EXPECT_EQ(Bytes(Local(QStringLiteral("CallLog.csd.p7s"))),
            Bytes(QDir(FilesFolder()).filePath("CallLog.csd.p7s")));
  EXPECT_TRUE(QFile::exists(logFile));
}

TEST_F(MacroTest, ACachedMacroIsDeletedWhenTheServerCannotBeReachedOrTrusted)
{
  // Started just to get an address that was valid a moment ago; once it has stopped, nothing
  // answers there.
  TVendorServerProcess stopped;
  ASSERT_EQ(stopped.Start(*gHarness, gHarness->CertificateFile(QStringLiteral("localhost-chain.pem")),
                          {QStringLiteral("--files"), FilesFolder()}),
            QString());
  const QString unreachable = stopped.Url() + QStringLiteral("files/");
  ASSERT_EQ(stopped.Stop(), 0);
  const struct
  {
    const char* Case;
    QString BaseUrl;
    QStringList Pins;
  } cases[] = {
      {"server stopped", unreachable, gHarness->Pins()},
      {"certificate not pinned", gServer->Url() + QStringLiteral("files/"), {}},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.Case);
    mExecuter = NewExecuter(entry.BaseUrl, entry.Pins);
    // Copied anew in each round, as the round before has deleted it. The copy equals the served
    // file in size, so a difference in size cannot be the reason for its removal. It has no
    // signature, yet the message speaks of the download, which shows that the run ended before the
    // signature mattered.
    Place(QDir(FilesFolder()).filePath(QStringLiteral("CallLog.csd")), mMacroFolder.path(),
          QStringLiteral("CallLog.csd"), QString());
    EXPECT_EQ(Run(MacroScript(QStringLiteral("CallLog.csd"))),
              QStringLiteral("The macro could not be downloaded"));
    EXPECT_FALSE(QFile::exists(Local(QStringLiteral("CallLog.csd"))));
  }
}

} // namespace
