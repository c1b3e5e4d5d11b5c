#include "SyncJob.h"

#include "DatasourcePreview.h"
#include "DatasourceReaders.h"
#include "ReaderProcess.h"
#include "SyncNumberNormalizer.h"

#include "communication/WebapiClient2018.h"
#include "json/JsonParser.h"
#include "json/JsonWriter.h"

#include <QElapsedTimer>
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

// Where each configured field sits in the file; -1 when the file has no such column.
struct TFieldColumn
{
  QString Label;
  bool Phone = false;
  qsizetype Column = -1;
};

} // namespace

TSyncJob::TSyncJob(TInput aInput, TProgressEvent aProgressEvent)
    : mInput(std::move(aInput)), mProgressEvent(std::move(aProgressEvent))
{
}

void TSyncJob::Report(const TProgress& aProgress, bool aForce)
{
  const qint64 now = SteadyMs();
  if (!aForce && mLastReportMs >= 0 && now - mLastReportMs < ReportEveryMs)
    return;
  mLastReportMs = now;
  if (mProgressEvent)
    mProgressEvent(aProgress);
}

QString TSyncJob::Upload(const QString& aBody)
{
  try {
    TWebapiClient2018 client;
    const QString answer = client.Post(mInput.ConfigBaseUrl + QStringLiteral("contacts"),
                                       mInput.SecurityToken, aBody, UploadTimeoutMs);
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
  return Upload(writer.Text());
}

QString TSyncJob::Run()
{
  mSyncId = QUuid::createUuid().toString(QUuid::WithoutBraces);
  mRecordCount = 0;
  Report({QStringLiteral("Initializing"), QString(), -1, -1, QString()}, true);

  QString error;
  // Read with the rights of the recognition's user in a reader process, or here when none is named.
  std::unique_ptr<TDatasourceReader> reader =
      mInput.Reader.Program.isEmpty()
          ? TDatasourceReaders::Create(mInput.Recognition.DatasourceType)
          : (TDatasourceReaders::Supports(mInput.Recognition.DatasourceType)
                 ? std::make_unique<TReaderProcess>(mInput.Reader, mInput.Recognition.DatasourceType)
                 : nullptr);
  if (!reader)
    error = QStringLiteral("This data source is not supported by this synchronization service");

  // The configured fields and which of them are phone numbers.
  std::vector<TFieldColumn> fields;
  bool anyPhone = false;
  for (const auto& field : mInput.Recognition.DatasourceFields) {
    if (field.Disabled)
      continue;
    const bool phone = field.FieldType == QLatin1String("Phone number");
    anyPhone = anyPhone || phone;
    fields.push_back({field.FieldLabel.isEmpty() ? field.Identifier : field.FieldLabel, phone, -1});
  }
  if (error.isEmpty() && !anyPhone)
    error = QStringLiteral("No phone number fields configured");

  if (error.isEmpty())
    error = reader->Open(mInput.DatasourceSettings);
  const qint64 sourceSize = error.isEmpty() ? reader->Description().Size : -1;

  // First pass: check the file and count its rows.
  qint64 totalRows = 0;
  QStringList header;
  if (error.isEmpty()) {
    error = reader->Read([&](qint64 aRowIndex, const QStringList& aRow) {
      if (aRowIndex == 0)
        header = aRow;
      else
        ++totalRows;
      Report({QStringLiteral("Active"), QStringLiteral("RetrievingData"), totalRows,
              Percentage(reader->Position(), sourceSize), QString()},
             aRowIndex == 0);
      return !mCancelled;
    });
  }
  if (error.isEmpty() && mCancelled)
    error = QStringLiteral("Cancelled");
  if (error.isEmpty() && header.isEmpty())
    error = QStringLiteral("No records found");

  if (error.isEmpty()) {
    const QStringList identifiers = TDatasourcePreview::IdentifiersOfHeader(header);
    qsizetype enabledIndex = 0;
    for (const auto& field : mInput.Recognition.DatasourceFields) {
      if (field.Disabled)
        continue;
      TFieldColumn& column = fields[size_t(enabledIndex++)];
      column.Column = identifiers.indexOf(field.Identifier);
      if (column.Column < 0)
        for (qsizetype index = 0; index < identifiers.size() && column.Column < 0; ++index)
          if (identifiers.at(index).compare(field.Identifier, Qt::CaseInsensitive) == 0)
            column.Column = index;
      if (column.Column < 0 && column.Phone)
        error = QStringLiteral("The file has no column \"%1\"").arg(field.Identifier);
    }
  }

  // Second pass: normalize and upload in batches.
  if (error.isEmpty()) {
    Report({QStringLiteral("Active"), QStringLiteral("UploadingData"), 0, 0, QString()}, true);
    TSyncNumberNormalizer normalizer(mInput.Recognition.NumberSettings);
    qint64 rowsDone = 0;
    int batchCount = 0;
    TJsonWriter batch;
    const auto beginBatch = [&] {
      batch = TJsonWriter();
      batch.BeginObject();
      batch.Member(u"UserGuid", mInput.UserGuid);
      batch.Member(u"TenantGuid", mInput.TenantGuid);
      batch.Member(u"IntegrationGuid", mInput.Recognition.ReplicatorId);
      batch.Member(u"SyncId", mSyncId);
      batch.MemberBoolean(u"Final", false);
      batch.Key(u"Contacts");
      batch.BeginArray();
      batchCount = 0;
    };
    // One batch travels while the next is read and written: reading and the server's storing
    // overlap instead of taking turns. Batches still arrive one at a time and in order.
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
      if (!previous.isEmpty() || batchCount == 0)
        return previous;
      batch.EndArray();
      batch.EndObject();
      inFlightCount = batchCount;
      inFlight = std::async(std::launch::async, [this, body = batch.Text()] { return Upload(body); });
      beginBatch();
      return QString();
    };
    beginBatch();
    QStringList numbers;
    const QString readError = reader->Read([&](qint64 aRowIndex, const QStringList& aRow) {
      if (aRowIndex == 0)
        return !mCancelled;
      numbers.clear();
      for (const TFieldColumn& field : fields) {
        if (!field.Phone || field.Column < 0 || field.Column >= aRow.size())
          continue;
        const QString number = normalizer.Normalize(aRow.at(field.Column));
        if (number.isEmpty() || numbers.contains(number))
          continue;
        numbers << number;
        batch.BeginObject();
        batch.Member(u"Number", number);
        batch.Member(u"Field", field.Label);
        batch.Key(u"Fields");
        batch.BeginObject();
        for (const TFieldColumn& value : fields)
          if (!value.Phone)
            batch.Member(value.Label, value.Column >= 0 && value.Column < aRow.size()
                                          ? QStringView(aRow.at(value.Column))
                                          : QStringView());
        batch.EndObject();
        batch.EndObject();
        ++batchCount;
      }
      ++rowsDone;
      if (batchCount >= mInput.BatchSize) {
        const QString uploadError = sendBatch();
        if (!uploadError.isEmpty()) {
          error = uploadError;
          return false;
        }
      }
      Report({QStringLiteral("Active"), QStringLiteral("UploadingData"), mRecordCount,
              Percentage(rowsDone, totalRows), QString()},
             false);
      return !mCancelled;
    });
    if (error.isEmpty())
      error = readError;
    if (error.isEmpty() && mCancelled)
      error = QStringLiteral("Cancelled");
    if (error.isEmpty())
      error = sendBatch();
    // Whatever happened, the batch on its way is waited for before the run is reported.
    const QString lastUpload = collect();
    if (error.isEmpty())
      error = lastUpload;
  }

  if (error.isEmpty())
    error = Finish(true, QString());
  if (!error.isEmpty()) {
    // The server drops what this run sent and keeps the earlier set.
    if (!mSyncId.isEmpty() && !mInput.SecurityToken.isEmpty())
      Finish(false, error);
    Report({QStringLiteral("Failed"), QString(), -1, -1, error}, true);
    return error;
  }
  Report({QStringLiteral("Completed"), QStringLiteral("Completed"), mRecordCount, 100, QString()}, true);
  return QString();
}
