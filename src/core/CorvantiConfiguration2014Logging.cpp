// Remote log records for the log service and local lines for the log window.
#include "core/CorvantiConfiguration2014.h"

#include "communication/CommunicationJsonWriter.h"
#include "communication/WebapiClient2018Async.h"
#include "core/LogForm.h"

void TCorvantiConfiguration2014::Log(TCorvanti2014CommunicationLogTypeEnum aType, const QString& aText)
{
  SendLog(NewCommandLogRecord(mSignInResultRecord.UserGuid, mSignInResultRecord.TenantGuid,
                              mSignInResultRecord.Email, aText, aType, NowDateTime()));
}

void TCorvantiConfiguration2014::SendLog(const TCorvanti2014CommunicationCommandLogRecord& aRecord)
{
  if (mRemoteLogEvent)
    mRemoteLogEvent(aRecord);
  if (!IsSignedIn()) {
    mBrisolQueue.push_back(aRecord);
    return;
  }
  const QString baseUrl = BrisolBaseUrl();
  if (baseUrl.isEmpty())
    return;
  TWebapiClient2018AsyncRequestRecord request;
  request.Identifier = 1;
  request.CommandType = TWebapiHttpMethod::Post;
  request.Url = baseUrl + QStringLiteral("log");
  request.StreamContent = CommandLogToJson(aRecord);
  request.ReadTimeout = 3000;
  request.SecurityToken = mSignInResultRecord.SecurityToken;
  mWebapiClientAsync->AddRequest(request);
}

void TCorvantiConfiguration2014::FlushBrisolQueue()
{
  // The queue is taken first: sending a record may queue new ones (while nobody is signed in,
  // or from the log event), and those must neither land in the list being walked nor be lost.
  std::vector<TCorvanti2014CommunicationCommandLogRecord> queued;
  queued.swap(mBrisolQueue);
  if (BrisolBaseUrl().isEmpty())
    return;
  for (auto& record : queued) {
    record.UserGuid = mSignInResultRecord.UserGuid;
    record.TenantGuid = mSignInResultRecord.TenantGuid;
    record.Email = mSignInResultRecord.Email;
    SendLog(record);
  }
}

void TCorvantiConfiguration2014::ClearBrisolQueue()
{
  mBrisolQueue.clear();
}

void TCorvantiConfiguration2014::LocalLog(const QString& aText)
{
  // Only lines logged while the window exists are shown.
  if (mLogForm)
    mLogForm->AddLog(aText);
}

void TCorvantiConfiguration2014::ShowLogs()
{
  if (!mLogForm)
    mLogForm = std::make_unique<TCorvanti2014LogForm>();
  mLogForm->show();
  mLogForm->raise();
}
