#pragma once

#include <QString>
#include <QStringConverter>

#include "servicelink/CodesignTrust.h"
#include "servicelink/PipePath.h"

#include <functional>
#include <memory>

class TPipeServer;
class TServiceControl;

// The tool's end of the link with the local service: its own pipe server (on which the service
// writes) and the writes to the service's pipe, with the check of the peer's code-signing
// publisher. Events start unassigned; an unassigned partner check accepts.
class TPipeClientServer
{
public:
  using TPipeClientServerExceptionEvent =
      std::function<void(TPipeClientServer* aSender, const QString& aText)>;
  using TPipeClientServerLogEvent = std::function<void(TPipeClientServer* aSender, const QString& aText)>;
  using TPipeClientServerReceivedDataEvent =
      std::function<void(TPipeClientServer* aSender, const QString& aText)>;
  using TPipeClientServerVerifyPipePartnerEvent =
      std::function<bool(TPipeClientServer* aSender, quint64 aProcessId)>;

  // When the server pipe cannot be created the endpoint still writes; ServerError() says why.
  // Both its own pipe and the pipes it writes to are in the folder of aPipes; the checked writes
  // go only to a server signed by a publisher aTrust accepts.
  TPipeClientServer(const TPipePath& aPipes, const TCodesignTrust& aTrust, const QString& aServerPipe,
                    QStringConverter::Encoding aEncoding = QStringConverter::Utf16LE);
  ~TPipeClientServer();

  // Error texts, empty on success.
  [[nodiscard]] QString PostMessage(const QString& aToPipe, const QString& aMessage);
  [[nodiscard]] QString PostMessageCheckCertCompany(const QString& aToPipe, const QString& aMessage);
  void ClearProcessServicePaths();
  // The service manager that names the executable of a registered service for the signer check
  // of the checked writes; none (only the process image counts) until set. Not owned.
  void SetServiceControl(TServiceControl* aServices) { mServices = aServices; }

  quint32 BytesSent() const { return mBytesSent; }
  bool HasServer() const { return mPipeServer != nullptr; }
  const QString& ServerError() const { return mServerError; }

  void OnException(TPipeClientServerExceptionEvent aEvent) { mExceptionEvent = std::move(aEvent); }
  void OnLog(TPipeClientServerLogEvent aEvent) { mLogEvent = std::move(aEvent); }
  void OnReceivedData(TPipeClientServerReceivedDataEvent aEvent) { mReceivedDataEvent = std::move(aEvent); }
  void OnVerifyPipeServerPartner(TPipeClientServerVerifyPipePartnerEvent aEvent)
  {
    mVerifyPipeServerPartnerEvent = std::move(aEvent);
  }

private:
  void Log(const QString& aText);
  void ReceivedMessage(const QString& aText, quint64 aProcessId);

  TPipePath mPipes;
  TCodesignTrust mTrust;
  QStringConverter::Encoding mEncoding;
  TServiceControl* mServices = nullptr;
  quint32 mBytesSent = 0;
  std::unique_ptr<TPipeServer> mPipeServer;
  QString mServerError;
  TPipeClientServerExceptionEvent mExceptionEvent;
  TPipeClientServerLogEvent mLogEvent;
  TPipeClientServerReceivedDataEvent mReceivedDataEvent;
  TPipeClientServerVerifyPipePartnerEvent mVerifyPipeServerPartnerEvent;
};
