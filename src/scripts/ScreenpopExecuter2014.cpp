/*
 * Turns a script record into actions on the desktop. PrepareScriptRecord writes the field values
 * into the record, then ExecutePopup chooses one path by script type. The application and web
 * paths find or open their target and finish with SendKeystrokes; the macro path fetches a
 * library, checks its signer, loads it and calls it with the fields as text. While the macro runs,
 * its log callback goes through the program-wide callback window to DllCallbackProc, which reads
 * the text through mDllGetLogString. That pointer leads into the library and must be cleared
 * before unloading.
 */
#include "scripts/ScreenpopExecuter2014.h"

#include "communication/CommunicationCommaText.h"
#include "communication/ProgramSettingsFile.h"
#include "scripts/MacroFetcher.h"
#include "scripts/MacroLibrary.h"
#include "scripts/ScreenpopShellOpen.h"
#include "scripts/ScreenpopWindowSearch.h"
#include "scripts/UrlEncodeText.h"
#include "servicelink/CodesignChecker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QThread>

namespace {

// Lies in the range Qt leaves to applications for their own events, 1000 to 65535.
constexpr int MacroCallbackMessage = 4224;
constexpr quint16 EnglishLanguageId = 9;
// SendKeystrokes does not press these three codes as keys: the first waits, the other two type the
// entry's ExtraValue.
constexpr quint32 PauseKey = 184;
constexpr quint32 RecognitionFieldKey = 185;
constexpr quint32 CallFieldKey = 193;
constexpr int DefaultPauseMs = 50;
constexpr int AfterStartMs = 50;
constexpr int AfterKeystrokesMs = 10;

const QString TextFocusFailed = QStringLiteral("Unable to set the focus on the application");
const QString TextStartFailed = QStringLiteral("Unable to start the application");
const QString TextNotFound = QStringLiteral("Unable to find the application");
const QString TextUrlFailed = QStringLiteral("Unable to open the url");
const QString TextMacroNotDownloaded = QStringLiteral("The macro could not be downloaded");
const QString TextMacroInvalid = QStringLiteral("The macro is invalid");
const QString TextMacroNotLoaded = QStringLiteral("The macro could not be loaded");
const QString TextMacroFailed = QStringLiteral("An error occured while executing the script");
const QString TextIllegalType = QStringLiteral("Illegal script type");

// Shared by the whole program because the macro's callback takes no argument that could tell which
// executer is meant. The QPointer turns null when the window is destroyed, so a late callback
// finds no window instead of a dangling one.
QPointer<QObject>& CallbackWindow()
{
  static QPointer<QObject> window;
  return window;
}

// The procedure a macro calls when it has log text: message 4224 to the callback window, sent
// synchronously. The macro runs on the UI thread, so that is where the window lives; a call from
// another thread of the macro is dropped, as the UI thread is busy inside the macro.
extern "C" void MacroLogCallback()
{
  QObject* window = CallbackWindow().data();
  if (window == nullptr || window->thread() != QThread::currentThread())
    return;
  // The event can live on the stack, since sendEvent returns only after the handler has run and
  // does not take ownership.
  QEvent message(static_cast<QEvent::Type>(MacroCallbackMessage));
  QCoreApplication::sendEvent(window, &message);
}

void ReplaceIgnoringCase(QString& aText, const QString& aPlaceholder, const QString& aValue)
{
  aText.replace(aPlaceholder, aValue, Qt::CaseInsensitive);
}

// Removes the first "ms" and reads the rest as whole milliseconds; 50 when that is no number.
int PauseMilliseconds(const QString& aExtraValue)
{
  QString text = aExtraValue;
  // "250 ms" becomes "250 " and then 250, and "0" stays 0; "1.5ms" and "-20ms" both give the
  // default of 50.
  const qsizetype unit = text.indexOf(QStringLiteral("ms"));
  if (unit >= 0)
    text.remove(unit, 2);
  bool ok = false;
  const int milliseconds = text.trimmed().toInt(&ok, 10);
  return ok && milliseconds >= 0 ? milliseconds : DefaultPauseMs;
}

} // namespace

// Members are initialised in the order of their declaration, so mMacroBaseWebUrl is ready when the
// fetcher is made from it. The parameter has been moved from by then and must not be used in its
// place.
TScreenpopExecuter2014::TScreenpopExecuter2014(TDesktopAutomation& aDesktop, TCodesignTrust aTrust,
                                               QString aMacroBaseWebUrl, QStringList aPinnedFingerprints)
    : mDesktop(aDesktop), mTrust(std::move(aTrust)), mMacroBaseWebUrl(std::move(aMacroBaseWebUrl)),
      mMacroFetcher(std::make_unique<TMacroFetcher>(mMacroBaseWebUrl, std::move(aPinnedFingerprints))),
      mShellOpen(std::make_unique<TScreenpopShellOpen>(aDesktop))
{
}

// Defined here, where TMacroFetcher and TScreenpopShellOpen are complete types; the header only
// declares them, and a unique_ptr cannot delete an incomplete type.
TScreenpopExecuter2014::~TScreenpopExecuter2014() = default;

QString TScreenpopExecuter2014::ConfiguredMacroBaseUrl()
{
  QString url = TProgramSettingsFile::ValueOrEnvironment("CORVANTI_MACRO_BASE_URL",
                                                         QStringLiteral("scripts/macro_base_url"),
                                                         QStringLiteral("https://www.corvanti.com/files/"));
  // The fetcher appends the file name directly; without the slash, "files" and "a.csd" would run
  // together as "filesa.csd".
  if (!url.endsWith(QLatin1Char('/')))
    url += QLatin1Char('/');
  return url;
}

// The window is not owned. A later call replaces the earlier window for every executer.
void TScreenpopExecuter2014::SetCallbackWindow(QObject* aWindow)
{
  CallbackWindow() = aWindow;
}

QString TScreenpopExecuter2014::ValueText(const QVariant& aValue)
{
  switch (aValue.typeId()) {
  case QMetaType::Bool: return aValue.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  case QMetaType::Double:
  case QMetaType::Float: {
    // Fifteen significant digits hide the rounding of binary fractions: 0.1 + 0.2 gives "0.3", not
    // "0.30000000000000004".
    QString text = QString::number(aValue.toDouble(), 'g', 15);
    // QString::number writes a point whatever the locale, so it is swapped for the system's own
    // mark: 2.5 becomes "2,5" where that is a comma.
    text.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
    return text;
  }
  default: return aValue.toString();
  }
}

// Fills the placeholders in the record itself, one field after another over all the texts, so the
// order of the fields matters. ApplicationCaption and CSDFileName are not filled in.
void TScreenpopExecuter2014::PrepareScriptRecord(
    TCorvanti2014CommunicationReplicatorScriptRecord& aScriptRecord,
    const TCorvanti2014CommunicationIdentifierValueRecordArray& aRecognitionFields,
    const TCorvanti2014CommunicationIdentifierValueRecordArray& aCallFields) const
{
  // The fields are also kept unchanged in the record, because RunMacro hands them to the macro
  // beside the filled parameters.
  aScriptRecord.RecognitionFields = aRecognitionFields;
  aScriptRecord.CallFields = aCallFields;
  // Recognition fields first: a recognition value holding a call-field placeholder is filled in
  // by the call fields after it.
  auto fill = [&aScriptRecord](const QString& aPlaceholder, const QString& aValue, bool aEncodeWebValue) {
    for (TCorvanti2014CommunicationIdentifierValueRecord& parameter : aScriptRecord.CSDParams) {
      QString text = ValueText(parameter.Value);
      ReplaceIgnoringCase(text, aPlaceholder, aValue);
      // Stored back as text even when nothing was replaced, so a parameter that was a number or a
      // boolean is a string after the first field.
      parameter.Value = text;
    }
    ReplaceIgnoringCase(aScriptRecord.ApplicationExePath, aPlaceholder, aValue);
    ReplaceIgnoringCase(aScriptRecord.ApplicationArguments, aPlaceholder, aValue);
    // Only the web page can take the encoded value; paths, arguments, parameters and keystroke
    // texts get it plain.
    ReplaceIgnoringCase(aScriptRecord.WebPage, aPlaceholder, aEncodeWebValue ? UrlEncodeText(aValue) : aValue);
    for (TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord& keystroke : aScriptRecord.KeyStrokes)
      ReplaceIgnoringCase(keystroke.ExtraValue, aPlaceholder, aValue);
  };
  for (const TCorvanti2014CommunicationIdentifierValueRecord& field : aRecognitionFields) {
    // A field "Name" with the value "Smith" turns both "$(Name)" and "$(NAME)" into "Smith".
    const QString value = ValueText(field.Value);
    // A recognition value that is itself an address goes into the web page as it is.
    fill(QStringLiteral("$(") + field.Identifier + QLatin1Char(')'), value,
         !value.toLower().startsWith(QStringLiteral("http")));
  }
  // Call fields use "#(" in place of "$(" and are encoded for the web page even when they begin
  // with "http".
  for (const TCorvanti2014CommunicationIdentifierValueRecord& field : aCallFields)
    fill(QStringLiteral("#(") + field.Identifier + QLatin1Char(')'), ValueText(field.Value), true);
}

QString TScreenpopExecuter2014::ExecutePopup(const TCorvanti2014CommunicationReplicatorScriptRecord& aScriptRecord)
{
  switch (aScriptRecord.ScriptType) {
  case eCorvanti2014CommunicationReplicatorScriptTypeFindApplication:
    return ExecuteFindApplication(aScriptRecord);
  case eCorvanti2014CommunicationReplicatorScriptTypeOpenApplication:
    return ExecuteOpenApplication(aScriptRecord);
  case eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage: return ExecuteOpenWebPage(aScriptRecord);
  case eCorvanti2014CommunicationReplicatorScriptTypeCSD: return ExecuteCSD(aScriptRecord);
  default: return TextIllegalType;
  }
}

QString TScreenpopExecuter2014::ExecuteFindApplication(const TCorvanti2014CommunicationReplicatorScriptRecord& aScript)
{
  TApplicationSearchRecord search;
  // Both search texts are brought to one form, "C:/Tools/App.exe" to "c:\tools\app.exe". These are
  // copies; the path as written in the script is still needed for starting the program.
  search.SearchByCaption = aScript.ApplicationCaption.toLower().replace(QLatin1Char('/'), QLatin1Char('\\'));
  search.SearchByExeFile = aScript.ApplicationExePath.toLower().replace(QLatin1Char('/'), QLatin1Char('\\'));
  SearchApplicationWindows(mDesktop, search);
  // A perfect match wins over the first partial one; 0 stands for no window.
  const TDesktopWindowHandle window = search.PerfectMatch != 0 ? search.PerfectMatch : search.FirstMatch;
  if (window != 0) {
    // Stops before any key is sent, as the keystrokes would otherwise land in whatever window has
    // the focus.
    if (!ForceForegroundWindow(mDesktop, window))
      return TextFocusFailed;
    SendKeystrokes(aScript.KeyStrokes);
    return {};
  }
  if (!aScript.ApplicationStartWhenNotActive)
    return TextNotFound;
  // Stricter than ExecuteOpenApplication: the path must name an existing regular file, so a web
  // address ends here with the start error.
  if (!QFileInfo(aScript.ApplicationExePath).isFile())
    return TextStartFailed;
  const TScreenpopShellOpen::TResult started = mShellOpen->Open(aScript.ApplicationExePath);
  if (!started.Succeeded) {
    Log(started.Error);
    return TextStartFailed;
  }
  ActivateProcessWindow(mDesktop, started.ProcessId);
  const TDesktopWindowHandle front = mDesktop.ForegroundWindow();
  // The keys are typed only if the front window belongs to the process just started. A program
  // that hands over to another process and leaves its window in front therefore counts as not
  // started.
  if (front == 0 || mDesktop.WindowProcessId(front) != started.ProcessId)
    return TextStartFailed;
  SendKeystrokes(aScript.KeyStrokes);
  return {};
}

QString TScreenpopExecuter2014::ExecuteOpenApplication(const TCorvanti2014CommunicationReplicatorScriptRecord& aScript)
{
  // The answer depends only on whether the opening succeeded; whether a window then came to the
  // front is not reported.
  const TScreenpopShellOpen::TResult started =
      mShellOpen->Open(aScript.ApplicationExePath, aScript.ApplicationArguments);
  if (!started.Succeeded) {
    Log(started.Error);
    return TextStartFailed;
  }
  mDesktop.Sleep(AfterStartMs);
  ActivateProcessWindow(mDesktop, started.ProcessId);
  SendKeystrokes(aScript.KeyStrokes);
  return {};
}

QString TScreenpopExecuter2014::ExecuteOpenWebPage(const TCorvanti2014CommunicationReplicatorScriptRecord& aScript)
{
  // The address already holds its field values from PrepareScriptRecord and is opened without
  // separate arguments.
  const TScreenpopShellOpen::TResult started = mShellOpen->Open(aScript.WebPage);
  if (!started.Succeeded) {
    Log(started.Error);
    return TextUrlFailed;
  }
  mDesktop.Sleep(AfterStartMs);
  ActivateProcessWindow(mDesktop, started.ProcessId);
  SendKeystrokes(aScript.KeyStrokes);
  return {};
}

// Each step guards the next: fetch, signer check, load, run. The script fails with a general text
// for the user, while the precise reason goes to the log.
QString TScreenpopExecuter2014::ExecuteCSD(const TCorvanti2014CommunicationReplicatorScriptRecord& aScript)
{
  QString error;
  const QString localPath = mMacroFetcher->FetchMacro(mMacroFolder, aScript.CSDFileName, error);
  // The path decides, not the error text, which may also be set when only the signature could not
  // be fetched.
  if (localPath.isEmpty()) {
    Log(error);
    return TextMacroNotDownloaded;
  }
  // Comes after the download, so a macro that cannot be fetched leaves the window order as it was.
  if (mActivateMainWindowEvent)
    mActivateMainWindowEvent();
  const QString extension = QStringLiteral(".csd");
  if (localPath.indexOf(extension) != localPath.size() - extension.size())
    return TextMacroInvalid;
  // Downloaded code runs only when its publisher is one we accept; anything else goes.
  const TCodesignChecker::TResult signer = TCodesignChecker::CheckFile(mTrust, localPath);
  if (!signer.Accepted) {
    Log(QStringLiteral("The macro %1 was refused: %2").arg(aScript.CSDFileName, signer.Reason));
    // Both files go, because a refused copy of the right size would otherwise be taken from the
    // folder again at the next run.
    QFile::remove(localPath);
    QFile::remove(localPath + QStringLiteral(".p7s"));
    return TextMacroNotLoaded;
  }
  // Must come after the signer check, since loading a shared object already runs its initialisers.
  std::unique_ptr<TMacroLibrary> library = TMacroLibrary::Load(localPath, error);
  if (!library) {
    Log(QStringLiteral("The macro %1 could not be loaded: %2").arg(aScript.CSDFileName, error));
    return TextMacroNotLoaded;
  }
  const QString result = RunMacro(*library, aScript);
  // Cleared before the library is unloaded, so that DllCallbackProc cannot call into code that is
  // gone. The result is a QString with its own copy of the text and outlives the library.
  mDllGetLogString = nullptr;
  library.reset();
  return result;
}

QString TScreenpopExecuter2014::RunMacro(TMacroLibrary& aLibrary,
                                         const TCorvanti2014CommunicationReplicatorScriptRecord& aScript)
{
  // Set before any macro code is called, since the log callback can arrive while the macro is
  // still running.
  mDllGetLogString = aLibrary.GetLogString();
  const TMacroLibrary::TExecutePopup executePopup = aLibrary.ExecutePopup();
  if (executePopup == nullptr)
    return {};
  // Registered only when the library can also hand out the text; a callback alone would leave
  // DllCallbackProc nothing to read.
  if (aLibrary.RegisterLogCallback() != nullptr && aLibrary.GetLogString() != nullptr)
    aLibrary.RegisterLogCallback()(MacroLogCallback);
  // Named variables keep the texts alive during the call; utf16() only points into them, so
  // passing temporaries from an earlier statement would leave dangling pointers.
  const QString callFields = IdentifierValuesToCommaText(aScript.CallFields);
  const QString recognitionFields = IdentifierValuesToCommaText(aScript.RecognitionFields);
  const QString parameters = IdentifierValuesToCommaText(aScript.CSDParams);
  const unsigned char succeeded = executePopup(reinterpret_cast<const char16_t*>(callFields.utf16()),
                                               reinterpret_cast<const char16_t*>(recognitionFields.utf16()),
                                               reinterpret_cast<const char16_t*>(parameters.utf16()));
  if (succeeded != 0)
    return {};
  // Has to be read while the library is still loaded. A missing GetErrorString entry gives an
  // empty text, and the general message takes its place.
  const QString macroError = TMacroLibrary::ReadErrorString(aLibrary.GetErrorString(), LanguageId());
  return macroError.isEmpty() ? TextMacroFailed : macroError;
}

// Reached from the callback window's handler while executePopup is still on the stack, so the
// macro waits until its text has been read and logged.
void TScreenpopExecuter2014::DllCallbackProc()
{
  if (mDllGetLogString == nullptr)
    return;
  const QString text = TMacroLibrary::ReadLogString(mDllGetLogString);
  if (!text.isEmpty())
    Log(text);
}

void TScreenpopExecuter2014::SendKeystrokes(
    const TCorvanti2014CommunicationReplicatorScriptKeystrokeRecordArray& aKeyStrokes)
{
  for (const TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord& keystroke : aKeyStrokes) {
    if (keystroke.VirtualKey == PauseKey) {
      mDesktop.Sleep(PauseMilliseconds(keystroke.ExtraValue));
    } else if (keystroke.VirtualKey == RecognitionFieldKey || keystroke.VirtualKey == CallFieldKey) {
      // Typed as it stands, because PrepareScriptRecord has already put the field's value in place
      // of the placeholder.
      mDesktop.TypeText(keystroke.ExtraValue);
    } else {
      // Modifier keys one per byte, the lowest byte first; released in the same order.
      QList<quint8> modifiers;
      // 0x1110 gives 0x10 and then 0x11. Zero bytes are skipped, so 0x110010 gives the same two
      // keys.
      for (quint32 packed = keystroke.Modifiers; packed != 0; packed >>= 8)
        if (const quint8 modifier = static_cast<quint8>(packed & 0xFF))
          modifiers.append(modifier);
      for (const quint8 modifier : modifiers)
        mDesktop.KeyDown(modifier);
      // Only the low byte is pressed: 0x141 becomes 0x41.
      const quint8 key = static_cast<quint8>(keystroke.VirtualKey & 0xFF);
      mDesktop.KeyDown(key);
      mDesktop.KeyUp(key);
      for (const quint8 modifier : modifiers)
        mDesktop.KeyUp(modifier);
    }
  }
  // Reached for an empty list too, so FinishInput closes each call whether or not a key was sent.
  mDesktop.Sleep(AfterKeystrokesMs);
  mDesktop.FinishInput();
}

quint16 TScreenpopExecuter2014::LanguageId()
{
  // Without a handler the macro is asked for its error text with language id 9.
  return mGetLanguageIdEvent ? mGetLanguageIdEvent(this) : EnglishLanguageId;
}

void TScreenpopExecuter2014::Log(const QString& aMessage)
{
  if (mLogEvent && !aMessage.isEmpty())
    mLogEvent(this, aMessage);
}
