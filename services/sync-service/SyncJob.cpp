#include "SyncJob.h"

#include "DatasourcePreview.h"
#include "DatasourceReaders.h"
#include "ReaderProcess.h"
#include "SyncContactBatch.h"
#include "SyncNumberNormalizer.h"

#include "communication/WebapiClient2018.h"
#include "json/JsonParser.h"
#include "json/JsonWriter.h"

#include <QUuid>

#include <chrono>
#include <future>

namespace {

constexpr int UploadTimeoutMs = 60000;
constexpr qint64 ReportEveryMs = 250;

qint64 SteadyMs()
{
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

double Percentage(qint64 aDone, qint64 aTotal)
{
  return aTotal > 0 ? qMin(100.0, double(aDone) * 100.0 / double(aTotal)) : -1;
}

} // namespace

TSyncJob::TSyncJob(TInput aInput, TProgressEvent aProgressEvent)
    : mInput(std::move(aInput)), mProgressEvent(std::move(aProgressEvent))
{
}

bool TSyncJob::ReportDue()
{
  return mLastReportMs < 0 || SteadyMs() - mLastReportMs >= ReportEveryMs;
}

void TSyncJob::Report(const TProgress& aProgress)
{
  mLastReportMs = SteadyMs();
  if (mProgressEvent)
    mProgressEvent(aProgress);
}

QString TSyncJob::Upload(QByteArray aBody)
{
  try {
    TWebapiClient2018 client;
    const QString answer = client.PostUtf8(mInput.ConfigBaseUrl + QStringLiteral("contacts"),
                                           mInput.SecurityToken, std::move(aBody), UploadTimeoutMs);
    const std::optional<TJsonValue> reply = ParseJson(answer);
    if (!reply || !reply->IsObject())
      return QStringLiteral("The configuration server gave no valid answer to the upload");
    return QString();
  } catch (const EWebapiClient2018Error& aError) {
    QString text = aError.Message();
    // The server explains refusals in a JSON body ("Exception") or as plain text.
    if (aError.IsHttpStatus() && !aError.ResponseBody().isEmpty()) {
      const std::optional<TJsonValue> body = ParseJson(aError.ResponseBody());
      const TJsonValue* exception = body ? body->Find(u"Exception") : nullptr;
      if (exception != nullptr && exception->IsString() && !exception->Text().isEmpty())
        text = exception->Text();
    }
    return QStringLiteral("Upload failed: ") + text;
  }
}

QString TSyncJob::Finish(bool aSucceeded, const QString& aRemark)
{
  TJsonWriter writer;
  writer.BeginObject();
  writer.Member(u"UserGuid", mInput.UserGuid);
  writer.Member(u"TenantGuid", mInput.TenantGuid);
  writer.Member(u"IntegrationGuid", mInput.Recognition.ReplicatorId);
  writer.Member(u"SyncId", mSyncId);
  writer.MemberBoolean(u"Final", true);
  writer.Member(u"Status", aSucceeded ? u"Completed" : u"Failed");
  writer.Member(u"Remark", aRemark);
  writer.MemberInteger(u"RecordCount", mRecordCount);
  writer.EndObject();
  return Upload(writer.Text().toUtf8());
}

QString TSyncJob::Run()
{
  // Nothing is uploaded before the header has shown the phone columns, and the final report, which
  // makes the run the recognition's set or drops it, goes only after the last batch was taken: a
  // run that fails anywhere leaves the earlier set as it was.
  QString error = Initialize();
  if (error.isEmpty())
    error = OpenSource();
  if (error.isEmpty())
    error = UploadRows();
  return Conclude(error);
}

// The reader and the configured fields.
QString TSyncJob::Initialize()
{
  mSyncId = QUuid::createUuid().toString(QUuid::WithoutBraces);
  mRecordCount = 0;
  Report({QStringLiteral("Initializing"), QString(), -1, -1, QString()});

  // Read with the rights of the recognition's user in a reader process, or here when none is named.
  mReader = mInput.Reader.Program.isEmpty()
                ? TDatasourceReaders::Create(mInput.Recognition.DatasourceType)
                : (TDatasourceReaders::Supports(mInput.Recognition.DatasourceType)
                       ? std::make_unique<TReaderProcess>(mInput.Reader, mInput.Recognition.DatasourceType)
                       : nullptr);
  if (!mReader)
    return QStringLiteral("This data source is not supported by this synchronization service");

  mFields.clear();
  bool anyPhone = false;
  for (const auto& field : mInput.Recognition.DatasourceFields) {
    if (field.Disabled)
      continue;
    const bool phone = field.FieldType == QLatin1String("Phone number");
    anyPhone = anyPhone || phone;
    mFields.push_back(
        {field.Identifier,
         TSyncContactBatch::Quoted(field.FieldLabel.isEmpty() ? field.Identifier : field.FieldLabel), phone,
         -1});
  }
  if (!anyPhone)
    return QStringLiteral("No phone number fields configured");
  return QString();
}

QString TSyncJob::OpenSource()
{
  return mReader->Open(mInput.DatasourceSettings);
}

// Row 0: where each configured field sits; a phone field the source lacks stops the run before
// anything was sent.
QString TSyncJob::RetrieveHeader(const QStringList& aHeader)
{
  Report({QStringLiteral("Active"), QStringLiteral("RetrievingData"), 0,
          Percentage(mReader->Position(), mReader->Description().Size), QString()});
  if (aHeader.isEmpty())
    return QStringLiteral("No records found");
  const QStringList identifiers = TDatasourcePreview::IdentifiersOfHeader(aHeader);
  for (TFieldColumn& field : mFields) {
    field.Column = identifiers.indexOf(field.Identifier);
    for (qsizetype index = 0; index < identifiers.size() && field.Column < 0; ++index)
      if (identifiers.at(index).compare(field.Identifier, Qt::CaseInsensitive) == 0)
        field.Column = index;
    if (field.Column < 0 && field.Phone)
      return QStringLiteral("The file has no column \"%1\"").arg(field.Identifier);
  }
  return QString();
}

// Every row normalized and written into batches; one batch travels while the next is read and
// written, so reading and the server's storing overlap instead of taking turns. Batches still
// arrive one at a time and in order.
QString TSyncJob::UploadRows()
{
  TJsonWriter head;
  head.BeginObject();
  head.Member(u"UserGuid", mInput.UserGuid);
  head.Member(u"TenantGuid", mInput.TenantGuid);
  head.Member(u"IntegrationGuid", mInput.Recognition.ReplicatorId);
  head.Member(u"SyncId", mSyncId);
  head.MemberBoolean(u"Final", false);
  head.Key(u"Contacts");
  head.BeginArray();
  TSyncContactBatch batch(head.Text().toUtf8());

  std::future<QString> inFlight;
  int inFlightCount = 0;
  const auto collect = [&]() -> QString {
    if (!inFlight.valid())
      return QString();
    const QString result = inFlight.get();
    if (result.isEmpty())
      mRecordCount += inFlightCount;
    inFlightCount = 0;
    return result;
  };
  const auto sendBatch = [&]() -> QString {
    const QString previous = collect();
    if (!previous.isEmpty() || batch.Count() == 0)
      return previous;
    inFlightCount = batch.Count();
    inFlight = std::async(std::launch::async,
                          [this, body = batch.Take()]() mutable { return Upload(std::move(body)); });
    return QString();
  };

  const TDatasourceReader::TDescription description = mReader->Description();
  // Sources that know their rows give the share of rows done, the others the share of bytes read.
  const bool byRows = description.TotalRecords > 0;
  TSyncNumberNormalizer normalizer(mInput.Recognition.NumberSettings);
  QString error;
  bool headerSeen = false;
  qint64 rowsDone = 0;
  QStringList numbers;
  const QString readError = mReader->Read([&](qint64 aRowIndex, const QStringList& aRow) {
    if (aRowIndex == 0) {
      headerSeen = true;
      error = RetrieveHeader(aRow);
      if (error.isEmpty())
        Report({QStringLiteral("Active"), QStringLiteral("UploadingData"), 0, 0, QString()});
      return error.isEmpty() && !mCancelled;
    }
    numbers.clear();
    for (const TFieldColumn& field : mFields) {
      if (!field.Phone || field.Column < 0 || field.Column >= aRow.size())
        continue;
      const QString number = normalizer.Normalize(aRow.at(field.Column));
      if (number.isEmpty() || numbers.contains(number))
        continue;
      numbers << number;
      batch.BeginContact(number, field.QuotedLabel);
      for (const TFieldColumn& value : mFields)
        if (!value.Phone)
          batch.FieldValue(value.QuotedLabel, value.Column >= 0 && value.Column < aRow.size()
                                                  ? QStringView(aRow.at(value.Column))
                                                  : QStringView());
      batch.EndContact();
    }
    ++rowsDone;
    if (batch.Count() >= mInput.BatchSize) {
      error = sendBatch();
      if (!error.isEmpty())
        return false;
    }
    if (ReportDue())
      Report({QStringLiteral("Active"), QStringLiteral("UploadingData"), mRecordCount,
              byRows ? Percentage(rowsDone, description.TotalRecords)
                     : Percentage(mReader->Position(), description.Size),
              QString()});
    return !mCancelled;
  });
  if (error.isEmpty())
    error = readError;
  if (error.isEmpty() && mCancelled)
    error = CancelledRemark();
  if (error.isEmpty() && !headerSeen)
    error = QStringLiteral("No records found");
  if (error.isEmpty())
    error = sendBatch();
  // Whatever happened, the batch on its way is waited for before the run is reported.
  const QString lastUpload = collect();
  if (error.isEmpty())
    error = lastUpload;
  return error;
}

// The final report: a completed run replaces the recognition's set; after a failure the server
// drops what this run sent and keeps the earlier set.
QString TSyncJob::Conclude(const QString& aError)
{
  QString error = aError;
  if (error.isEmpty())
    error = Finish(true, QString());
  if (!error.isEmpty()) {
    if (!mSyncId.isEmpty() && !mInput.SecurityToken.isEmpty())
      Finish(false, error);
    Report({QStringLiteral("Failed"), QString(), -1, -1, error});
    return error;
  }
  Report({QStringLiteral("Completed"), QStringLiteral("Completed"), mRecordCount, 100, QString()});
  return QString();
}
