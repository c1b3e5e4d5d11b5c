/*
 * Carries out one HTTPS exchange with libcurl and reports the outcome in a result instead of
 * throwing. PerformWebapiTransfer sets up a new curl handle and blocks in curl_easy_perform, which
 * calls back into this code: ContextCallback prepares each TLS context and plugs in the verifier,
 * WriteCallback gathers the body, and ProgressCallback watches for silence. They share one
 * TTransferContext on the caller's stack. Afterwards its flags, the verifier's refusal reason and
 * the curl code together decide which failure is reported.
 */
#include "communication/WebapiHttpTransfer.h"

#include "communication/TlsPeerVerifier.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <chrono>
#include <memory>
#include <mutex>

namespace {

// The synchronous client and the worker thread may arrive here together; call_once lets one
// initialise curl while the other waits.
void EnsureCurlInitialised()
{
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State of one transfer, reached by the callbacks through a void pointer. They run on the thread
// inside curl_easy_perform, so it needs no lock.
struct TTransferContext
{
  TTlsPeerVerifier* Verifier = nullptr;
  const TWebapiPrepareContext* Prepare = nullptr;
  bool ContextFailed = false;
  CURL* Handle = nullptr;
  QByteArray Received;
  // The read time-out is the longest silence allowed once the connection stands, not a limit on
  // the whole exchange: a large reply that keeps coming is never cut off.
  std::chrono::milliseconds IdleLimit{0};
  std::chrono::steady_clock::time_point LastActivity;
  // Byte counts at the previous call; a change in either means that data moved.
  curl_off_t LastDownloaded = 0, LastUploaded = 0;
  bool Connected = false;
  bool IdleTimedOut = false;
};

// Curl calls this regularly, also while nothing arrives, which is what lets it notice silence.
// Returning 0 continues the transfer.
int ProgressCallback(void* aContext, curl_off_t, curl_off_t aDownloaded, curl_off_t, curl_off_t aUploaded)
{
  auto* context = static_cast<TTransferContext*>(aContext);
  const auto now = std::chrono::steady_clock::now();
  if (!context->Connected) {
    // The connect time-out governs until the TLS session stands.
    curl_off_t connected = 0;
    // Curl reports 0 here until the TLS handshake is complete.
    if (curl_easy_getinfo(context->Handle, CURLINFO_APPCONNECT_TIME_T, &connected) != CURLE_OK || connected == 0) {
      context->LastActivity = now;
      return 0;
    }
    context->Connected = true;
    // The clock starts afresh, so time spent connecting does not count as silence.
    context->LastActivity = now;
  }
  // Any difference counts, a fall as well as a rise, and sent bytes as much as received ones.
  if (aDownloaded != context->LastDownloaded || aUploaded != context->LastUploaded) {
    context->LastDownloaded = aDownloaded;
    context->LastUploaded = aUploaded;
    context->LastActivity = now;
    return 0;
  }
  // A limit of 0 or less switches the check off. With 5000 ms and the last byte at 12 s, the first
  // call after 17 s aborts. The time a server takes to prepare its answer counts as silence too.
  if (context->IdleLimit.count() > 0 && now - context->LastActivity > context->IdleLimit) {
    context->IdleTimedOut = true;
    return 1; // aborts the transfer
  }
  return 0;
}

size_t WriteCallback(char* aData, size_t aSize, size_t aCount, void* aContext)
{
  auto* context = static_cast<TTransferContext*>(aContext);
  context->Received.append(aData, static_cast<qsizetype>(aSize * aCount));
  // Any other number than the one offered would make curl abort with a write error.
  return aSize * aCount;
}

// Curl calls this for each new TLS connection after applying its own options and before the
// handshake, so a redirect passes through here again.
CURLcode ContextCallback(CURL*, void* aSslContext, void* aContext)
{
  auto* context = static_cast<TTransferContext*>(aContext);
  auto* sslContext = static_cast<SSL_CTX*>(aSslContext);
  context->Verifier->BeginConnection();
  // The chain stops at the first step that fails. The caller's hook comes last and therefore sees
  // the finished settings; a missing or empty hook counts as success.
  const bool prepared =
      SSL_CTX_set_min_proto_version(sslContext, TLS1_2_VERSION) == 1 &&
      SSL_CTX_set_max_proto_version(sslContext, TLS1_2_VERSION) == 1 &&
      context->Verifier->InstallInto(sslContext) &&
      (context->Prepare == nullptr || !*context->Prepare || (*context->Prepare)(sslContext));
  if (!prepared) {
    // The returned code alone would look like any certificate problem; this flag is what tells the
    // caller that the context failed.
    context->ContextFailed = true;
    return CURLE_SSL_CERTPROBLEM;
  }
  return CURLE_OK;
}

struct TCurlDeleter
{
  void operator()(CURL* aHandle) const { curl_easy_cleanup(aHandle); }
};
struct TSlistDeleter
{
  void operator()(curl_slist* aList) const { curl_slist_free_all(aList); }
};

// Consulted only when no context failure, refusal or idle time-out already explains the error.
TWebapiTransferFailure FailureOf(CURLcode aCode)
{
  switch (aCode) {
  case CURLE_COULDNT_RESOLVE_HOST:
  case CURLE_COULDNT_RESOLVE_PROXY: return TWebapiTransferFailure::eHostNotFound;
  case CURLE_COULDNT_CONNECT: return TWebapiTransferFailure::eConnectFailed;
  case CURLE_OPERATION_TIMEDOUT: return TWebapiTransferFailure::eTimedOut;
  // A connection that breaks off (nothing, or part of an answer, then closed) is no time-out: the
  // user is told the connection failed.
  case CURLE_GOT_NOTHING:
  case CURLE_RECV_ERROR:
  case CURLE_SEND_ERROR:
  case CURLE_PARTIAL_FILE: return TWebapiTransferFailure::eOther;
  case CURLE_SSL_CONNECT_ERROR:
  case CURLE_PEER_FAILED_VERIFICATION:
  case CURLE_SSL_CERTPROBLEM:
  case CURLE_SSL_CIPHER:
  case CURLE_SSL_CACERT_BADFILE:
  case CURLE_SSL_ISSUER_ERROR:
  case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
  case CURLE_SSL_INVALIDCERTSTATUS: return TWebapiTransferFailure::eTlsRefused;
  default: return TWebapiTransferFailure::eOther;
  }
}

} // namespace

// Every path returns a result: Transferred is true once an HTTP answer was received, whatever its
// status. The verifier must not be used by another transfer meanwhile.
TWebapiTransferResult PerformWebapiTransfer(const TWebapiTransferRequest& aRequest,
                                            TTlsPeerVerifier& aVerifier,
                                            const TWebapiPrepareContext& aPrepareContext)
{
  EnsureCurlInitialised();
  // Must precede the transfer, or a refusal left from the previous request could be blamed for
  // this one's failure.
  aVerifier.BeginRequest(aRequest.Url);

  TWebapiTransferResult result;
  std::unique_ptr<CURL, TCurlDeleter> handle(curl_easy_init());
  if (!handle) {
    result.Error = QStringLiteral("could not create an HTTP connection");
    result.Failure = TWebapiTransferFailure::eOther;
    // Counted as a context failure, which makes TWebapiClient2018 try once more.
    result.TlsContextFailed = true;
    return result;
  }
  CURL* curl = handle.get();
  TTransferContext context;
  context.Verifier = &aVerifier;
  context.Prepare = &aPrepareContext;
  context.Handle = curl;
  context.IdleLimit = std::chrono::milliseconds(aRequest.ReadTimeout);
  context.LastActivity = std::chrono::steady_clock::now();

  const QByteArray url = aRequest.Url.toUtf8();
  curl_easy_setopt(curl, CURLOPT_URL, url.constData());
  // Keeps curl from using signals for time-outs, which is unsuitable in a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  // A redirect to a plain http address fails instead of being followed.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  // Limits connecting only; no limit is set for the exchange as a whole.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(aRequest.ConnectTimeout));
  // Progress calls are off by default; without this line the idle limit would never be checked.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, ProgressCallback);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &context);
  // Together with the next option this gives every request its own connection, and so its own
  // certificate check.
  curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteCallback);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &context);

  // TLS: 1.2 only, the fixed ciphers, no root store; the verifier decides about the chain and
  // does the host check itself (its common-name rule is the one the deployment relies on).
  curl_easy_setopt(curl, CURLOPT_SSLVERSION,
                   static_cast<long>(CURL_SSLVERSION_TLSv1_2) |
                       static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2));
  curl_easy_setopt(curl, CURLOPT_SSL_CIPHER_LIST, WebapiCipherList);
  curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
  curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
  // A resumed TLS 1.2 session sends no certificates, so the verifier would have nothing to
  // examine.
  curl_easy_setopt(curl, CURLOPT_SSL_SESSIONID_CACHE, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, ContextCallback);
  curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &context);

  if (aRequest.FollowRedirects) {
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // An eleventh redirect ends the transfer with an error that is reported as eOther.
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, ""); // cookies live within this one request
  }

  curl_slist* headers = nullptr;
  const QByteArray contentType = "Content-Type: " + aRequest.ContentType;
  headers = curl_slist_append(headers, contentType.constData());
  headers = curl_slist_append(headers, "Accept: application/json; charset=utf-8");
  // A name without a value removes the header. Curl would otherwise add "Expect: 100-continue" to
  // larger bodies and hold them back while waiting for the server's go-ahead.
  headers = curl_slist_append(headers, "Expect:");
  QByteArray authorization;
  if (aRequest.UseBearer) {
    authorization = "Authorization: Bearer " + aRequest.SecurityToken.toUtf8();
    headers = curl_slist_append(headers, authorization.constData());
  }
  for (const QByteArray& header : aRequest.ExtraHeaders)
    headers = curl_slist_append(headers, header.constData());
  // Curl keeps only a pointer to the list, so it must live until the transfer is over; this owner
  // frees it on every return.
  std::unique_ptr<curl_slist, TSlistDeleter> headerList(headers);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

  const QByteArray username = aRequest.BasicUsername.toUtf8();
  const QByteArray password = aRequest.BasicPassword.toUtf8();
  // Bearer wins when both are requested.
  if (aRequest.UseBasic && !aRequest.UseBearer) {
    // Basic only: curl then sends the credentials with the first request.
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(curl, CURLOPT_USERNAME, username.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
  }

  switch (aRequest.Method) {
  case TWebapiHttpMethod::Get: curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L); break;
  case TWebapiHttpMethod::Head: curl_easy_setopt(curl, CURLOPT_NOBODY, 1L); break;
  case TWebapiHttpMethod::Post:
  case TWebapiHttpMethod::Put:
    // Curl does not copy the body, so aRequest must stay unchanged until the transfer returns. The
    // explicit size lets the body contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, aRequest.Body.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(aRequest.Body.size()));
    // PUT is sent by the same route as POST, with only the verb replaced.
    if (aRequest.Method == TWebapiHttpMethod::Put)
      curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
    break;
  case TWebapiHttpMethod::Delete: curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE"); break;
  case TWebapiHttpMethod::Options: curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "OPTIONS"); break;
  case TWebapiHttpMethod::Trace: curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "TRACE"); break;
  // Returns before anything is sent and leaves TlsContextFailed false, so the request is not
  // repeated.
  case TWebapiHttpMethod::Unknown:
    result.Error = QStringLiteral("unknown HTTP method");
    result.Failure = TWebapiTransferFailure::eOther;
    return result;
  }

  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  const CURLcode code = curl_easy_perform(curl);
  result.TlsContextFailed = context.ContextFailed;
  // An error status such as 404 is CURLE_OK here and takes the success path; judging the status is
  // left to the caller.
  if (code != CURLE_OK) {
    QString detail = QString::fromUtf8(errorBuffer);
    if (detail.isEmpty())
      detail = QString::fromUtf8(curl_easy_strerror(code));
    // The more specific cause replaces or precedes curl's text, which for a refused certificate
    // follows the verifier's reason in brackets.
    if (context.IdleTimedOut)
      detail = QStringLiteral("no data for %1 ms: read time-out").arg(aRequest.ReadTimeout);
    else if (context.ContextFailed)
      detail = QStringLiteral("could not create the TLS context: ") + detail;
    else if (!aVerifier.RefusalReason().isEmpty())
      detail = aVerifier.RefusalReason() + QStringLiteral(" (") + detail + QStringLiteral(")");
    result.Error = detail;
    // A silence cut short by the progress callback comes back as "aborted by callback": it is the
    // read time-out all the same.
    result.Failure = context.ContextFailed || !aVerifier.RefusalReason().isEmpty()
                         ? TWebapiTransferFailure::eTlsRefused
                     : context.IdleTimedOut ? TWebapiTransferFailure::eTimedOut
                                            : FailureOf(code);
    return result;
  }
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.Status);
  // Curl gives -1 when the server announced no length, so ContentLength can differ from the size
  // of Body.
  curl_off_t contentLength = -1;
  if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &contentLength) == CURLE_OK)
    result.ContentLength = static_cast<qint64>(contentLength);
  result.Transferred = true;
  result.Body = std::move(context.Received);
  return result;
}
