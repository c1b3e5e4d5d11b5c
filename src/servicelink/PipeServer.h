#pragma once

#include "servicelink/PipePath.h"
#include "servicelink/PipeServerThread.h"

#include <QObject>
#include <QString>
#include <QStringConverter>

#include <functional>
#include <memory>

// A pipe server: its listening thread receives messages; this object, living on the main
// thread, gets the thread's notifications as events and fires OnReceivedData / OnException /
// OnLog there, in arrival order. After an exception in the listening loop the thread is
// replaced by a fresh one on the same pipe.
class TPipeServer : public QObject
{
public:
  using TStringEvent = std::function<void(TPipeServer* aSender, const QString& aText)>;
  using TStringNativeUIntEvent =
      std::function<void(TPipeServer* aSender, const QString& aText, quint64 aProcessId)>;

  // Raises EPipeError when the pipe cannot be created. aPipes names the folder of the pipe's socket.
  TPipeServer(const TPipePath& aPipes, const QString& aPipePath, bool aDefaultWindowsSecurity);
  TPipeServer(const TPipePath& aPipes, const QString& aPipePath, QStringConverter::Encoding aEncoding,
              bool aDefaultWindowsSecurity);
  ~TPipeServer() override;

  const QString& Path() const { return mPipePath; }
  void OnException(TStringEvent aEvent) { mExceptionEvent = std::move(aEvent); }
  void OnLog(TStringEvent aEvent) { mLogEvent = std::move(aEvent); }
  void OnReceivedData(TStringNativeUIntEvent aEvent) { mReceivedMessageEvent = std::move(aEvent); }

protected:
  // The thread's notifications (received message, exception text, log text).
  bool event(QEvent* aEvent) override;

private:
  void StartThread();
  void FreeThread();

  bool mPipeDefaultSecurity = false;
  TPipePath mPipes;
  QString mPipePath;
  std::unique_ptr<TPipeServerThread> mPipeServerThread;
  QStringConverter::Encoding mEncoding = QStringConverter::Utf16LE;
  TStringEvent mExceptionEvent;
  TStringEvent mLogEvent;
  TStringNativeUIntEvent mReceivedMessageEvent;
};
