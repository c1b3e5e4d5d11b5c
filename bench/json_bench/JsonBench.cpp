// Reading and writing a large recognition list reply, beside RapidJSON's own SAX parse of the
// same bytes (the ceiling any reader on top of it can reach).
#include "communication/CommunicationJsonReader.h"
#include "communication/CommunicationJsonWriter.h"
#include "json/JsonParser.h"

#include <benchmark/benchmark.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <QCoreApplication>

namespace {

// Measures JSON reading and writing on one synthetic reply that is built in memory. MakeReply()
// fills 2000 records from their index alone, so each run gets the same data. Reply() and
// ReplyBytes() build the records and their UTF-8 text once and share them with the benchmarks. The
// text comes from the project's own writer, so the three reading benchmarks parse exactly what the
// writing benchmark produces. main() requests the bytes before the run starts, which keeps this
// preparation out of the timings.
TCorvanti2014CommunicationEventReplicatorListResultRecord MakeReply()
{
  TCorvanti2014CommunicationEventReplicatorListResultRecord reply;
  reply.ServerTime = EncodeDateTime(2024, 5, 6, 7, 8, 9);
  for (int r = 0; r < 2000; ++r) {
    TCorvanti2014CommunicationEventReplicatorInfoRecord info;
    // Padding to four digits keeps the ids equally long and distinct: r = 7 gives 0007 and r =
    // 1999 gives 1999.
    info.ReplicatorId = QStringLiteral("6f1c2a9e-%1-4d2b-9a61-0c8e3f5b7d21").arg(r, 4, 10, QLatin1Char('0'));
    info.ApplicationName = QStringLiteral("Customer relations %1").arg(r);
    // Records 0, 3, 6 and so on are disabled: 667 of the 2000.
    info.Enabled = r % 3 != 0;
    info.AutoUpdateFlags = QStringLiteral("day");
    info.NumberSettings = {{"AreaCode", QString("20")}, {"CountryCode", QString("31")}};
    info.NotificationTemplate = {"$(Company)", {"$(Name)", "$(City)", "#(Caller number)"}};
    info.DatasourceType = QStringLiteral("odbc");
    for (int f = 0; f < 20; ++f) {
      // Field 0 is the phone number. Fields 0, 5, 10 and 15 carry an expression, such as
      // "[column_5] + ' ' + [column_0]", and the others a null string. The last member is true for
      // 0, 7 and 14.
      info.DatasourceFields.append(
          {QStringLiteral("Field label %1").arg(f), QStringLiteral("column_%1").arg(f),
           f == 0 ? QStringLiteral("Phone number") : QStringLiteral("Custom field"),
           f % 5 == 0 ? QStringLiteral("[column_%1] + ' ' + [column_0]").arg(f) : QString(),
           QStringLiteral("Sample %1").arg(f), f % 7 == 0});
    }
    for (int s = 0; s < 10; ++s) {
      // Strings and integers alternate, so both value types are written and read: Setting0 is
      // "value/0", Setting1 is 1001.
      info.DatasourceSettings.append(
          {QStringLiteral("Setting%1").arg(s),
           s % 2 == 0 ? QVariant(QStringLiteral("value/%1").arg(s)) : QVariant(qint64(1000 + s))});
    }
    for (int s = 0; s < 4; ++s) {
      TCorvanti2014CommunicationReplicatorScriptRecord script;
      script.Name = QStringLiteral("Open customer card %1").arg(s);
      script.SubHeader = QStringLiteral("in the CRM");
      // The cast takes s from 0 to 3, so the four scripts of a record differ in type.
      script.ScriptType = static_cast<TCorvanti2014CommunicationReplicatorScriptTypeEnum>(s);
      script.XmlFile = QStringLiteral("script%1.xml").arg(s);
      script.CSDParams = {{"Url", QString("https://crm.example.com/card?id=$(Id)")}, {"Wait", qint64(500)}};
      // The path holds single backslashes, which JSON must escape, so the escape handling is
      // measured too.
      script.ApplicationExePath = QStringLiteral("C:\\Program Files\\CRM\\crm.exe");
      script.KeyStrokes = {{2, 70, ""}, {0, 0, "#(Caller number)"}, {0, 13, ""}};
      script.LastModified = 45418.2973263889;
      info.Scripts.append(script);
    }
    info.WizardSettings = {{"LastStep", QString("summary")}, {"Advanced", true}};
    info.LastUpdateRemark = QStringLiteral("Synchronized 1234 records");
    info.LastUpdateStarted = EncodeDateTime(2024, 5, 6, 6, 0, 0);
    info.LastUpdateFinished = EncodeDateTime(2024, 5, 6, 6, 1, 30);
    info.NextUpdate = EncodeDateTime(2024, 5, 7, 6, 0, 0);
    info.SynchronizedTimeStamp = EncodeDateTime(2024, 5, 6, 6, 1, 29);
    info.RecordCount = 1234 + r;
    info.ProgressUrl = QStringLiteral("https://progress.example.com/p/%1").arg(r);
    // The remainders make names repeat as in a real office: 17 computers and 5 users over the 2000
    // records.
    info.CreatorComputerName = QStringLiteral("OFFICE-PC-%1").arg(r % 17);
    info.CreatorWindowsUserName = QStringLiteral("user%1").arg(r % 5);
    reply.InfoRecords.append(info);
  }
  return reply;
}

// The static is built on the first call; later calls return the same object, so the reference
// stays valid for the whole run.
const TCorvanti2014CommunicationEventReplicatorListResultRecord& Reply()
{
  static const auto reply = MakeReply();
  return reply;
}

const QByteArray& ReplyBytes()
{
  static const QByteArray bytes = EventReplicatorListResultToJson(Reply()).toUtf8();
  return bytes;
}

void BM_RapidJsonRawSax(benchmark::State& aState)
{
  const QByteArray& bytes = ReplyBytes();
  for (auto _ : aState) {
    // The stream refers to the bytes without copying them. Parsing uses it up, so each pass needs
    // a new one.
    rapidjson::MemoryStream stream(bytes.constData(), static_cast<size_t>(bytes.size()));
    // The default handler accepts each event and does nothing with it, so what remains is the cost
    // of the parsing itself.
    rapidjson::BaseReaderHandler<> handler;
    rapidjson::Reader reader;
    const bool ok = !reader.Parse(stream, handler).IsError();
    benchmark::DoNotOptimize(ok);
  }
  aState.SetBytesProcessed(static_cast<int64_t>(aState.iterations()) * bytes.size());
}

void BM_ParseDocument(benchmark::State& aState)
{
  const QByteArray& bytes = ReplyBytes();
  for (auto _ : aState) {
    // The result goes out of scope inside the loop, so destroying it is part of the measured time.
    auto document = ParseJson(bytes);
    benchmark::DoNotOptimize(document);
  }
  aState.SetBytesProcessed(static_cast<int64_t>(aState.iterations()) * bytes.size());
}

void BM_ReadListReply(benchmark::State& aState)
{
  const QByteArray& bytes = ReplyBytes();
  for (auto _ : aState) {
    auto reply = EventReplicatorListResultFromJson(bytes);
    // Must match the record count in MakeReply(). It keeps a failed or partial read from being
    // reported as a fast one.
    if (reply.InfoRecords.size() != 2000) {
      aState.SkipWithError("reply not read");
      break;
    }
    benchmark::DoNotOptimize(reply);
  }
  aState.SetBytesProcessed(static_cast<int64_t>(aState.iterations()) * bytes.size());
}

void BM_WriteListReply(benchmark::State& aState)
{
  const auto& reply = Reply();
  int64_t written = 0;
  for (auto _ : aState) {
    // The conversion to UTF-8 is timed as well, as the bytes are the end product.
    const QByteArray text = EventReplicatorListResultToJson(reply).toUtf8();
    written += text.size();
    benchmark::DoNotOptimize(text);
  }
  aState.SetBytesProcessed(written);
}

BENCHMARK(BM_RapidJsonRawSax)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadListReply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteListReply)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Besides showing the size in the report header, this call builds the reply and its text before
  // the first benchmark starts.
  benchmark::AddCustomContext("reply_bytes", std::to_string(ReplyBytes().size()));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
