#pragma once

#include "communication/CommunicationRecords.h"
#include "platform/DesktopAutomation.h"
#include "servicelink/CodesignTrust.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QObject;
class TMacroFetcher;
class TMacroLibrary;
class TScreenpopShellOpen;

// Carries out one script on the user's desktop: finds a running program and types into it,
// starts a program, opens a web page, or runs a macro library downloaded from the macro web
// folder. PrepareScriptRecord fills in the placeholders first; ExecutePopup answers an error
// text, empty on success. Runs on the UI thread and blocks it while it waits.
class TScreenpopExecuter2014
{
public:
  using TGetLanguageIdEvent = std::function<quint16(TScreenpopExecuter2014* aSender)>;
  using TLogEvent = std::function<void(TScreenpopExecuter2014* aSender, const QString& aMessage)>;

  // aTrust: whose signed macros run; aMacroBaseWebUrl: the web folder of the macros, ending in
  // "/files/"; aPinnedFingerprints: the pins its certificate chain must carry.
  TScreenpopExecuter2014(TDesktopAutomation& aDesktop, TCodesignTrust aTrust, QString aMacroBaseWebUrl,
                         QStringList aPinnedFingerprints);
  ~TScreenpopExecuter2014();
  TScreenpopExecuter2014(const TScreenpopExecuter2014&) = delete;
  TScreenpopExecuter2014& operator=(const TScreenpopExecuter2014&) = delete;

  // The macro web folder of the deployment: the settings file's "scripts/macro_base_url" or the
  // environment variable CORVANTI_MACRO_BASE_URL; always ends with "/".
  static QString ConfiguredMacroBaseUrl();

  void SetMacroFolder(const QString& aMacroFolder) { mMacroFolder = aMacroFolder; }
  const QString& MacroFolder() const { return mMacroFolder; }
  const QString& MacroBaseWebUrl() const { return mMacroBaseWebUrl; }
  void OnGetLanguageId(TGetLanguageIdEvent aEvent) { mGetLanguageIdEvent = std::move(aEvent); }
  void OnLog(TLogEvent aEvent) { mLogEvent = std::move(aEvent); }
  // Brings the program's own main window to the front before a macro runs.
  void OnActivateMainWindow(std::function<void()> aEvent) { mActivateMainWindowEvent = std::move(aEvent); }

  // The window that receives message 4224 when a running macro calls its log callback; its
  // handler calls DllCallbackProc. One for the whole program; nullptr for none.
  static void SetCallbackWindow(QObject* aWindow);

  void PrepareScriptRecord(TCorvanti2014CommunicationReplicatorScriptRecord& aScriptRecord,
                           const TCorvanti2014CommunicationIdentifierValueRecordArray& aRecognitionFields,
                           const TCorvanti2014CommunicationIdentifierValueRecordArray& aCallFields) const;
  QString ExecutePopup(const TCorvanti2014CommunicationReplicatorScriptRecord& aScriptRecord);
  // Logs the pending log text of the running macro; does nothing when no macro runs.
  void DllCallbackProc();

  // The text form of an identifier/value value: booleans "True"/"False", numbers in decimal.
  static QString ValueText(const QVariant& aValue);

private:
  QString ExecuteFindApplication(const TCorvanti2014CommunicationReplicatorScriptRecord& aScript);
  QString ExecuteOpenApplication(const TCorvanti2014CommunicationReplicatorScriptRecord& aScript);
  QString ExecuteOpenWebPage(const TCorvanti2014CommunicationReplicatorScriptRecord& aScript);
  QString ExecuteCSD(const TCorvanti2014CommunicationReplicatorScriptRecord& aScript);
  QString RunMacro(TMacroLibrary& aLibrary, const TCorvanti2014CommunicationReplicatorScriptRecord& aScript);
  void SendKeystrokes(const TCorvanti2014CommunicationReplicatorScriptKeystrokeRecordArray& aKeyStrokes);
  quint16 LanguageId();
  void Log(const QString& aMessage);

  TDesktopAutomation& mDesktop;
  TCodesignTrust mTrust;
  QString mMacroFolder;
  QString mMacroBaseWebUrl;
  void (*mDllGetLogString)(char16_t*, int) = nullptr; // set exactly while a macro library is loaded
  TGetLanguageIdEvent mGetLanguageIdEvent;
  TLogEvent mLogEvent;
  std::function<void()> mActivateMainWindowEvent;
  std::unique_ptr<TMacroFetcher> mMacroFetcher;
  std::unique_ptr<TScreenpopShellOpen> mShellOpen;
};
