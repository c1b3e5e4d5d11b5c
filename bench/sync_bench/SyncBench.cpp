// sync_bench: one synchronization of a 1,000,000-row export file into the reference web services
// (read, normalize, upload over TLS on loopback), and the wizard's 50-row preview of the same
// file beside reading 50 lines with head(1).
#include "SyncJob.h"
#include "TextFileDatasource.h"
#include "VendorContacts.h"
#include "VendorServerHarness.h"

#include "communication/CommunicationJsonWriter.h"
#include "json/JsonParser.h"
#include "communication/WebapiClient2018.h"
#include "platform/linux/LinuxSystemIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int RowCount = 1000000;

// The export file, the running services and one recognition to synchronize into, shared by the
// benchmarks. The constructor cannot return a failure, so it leaves the text in Error and stops;
// the other members are complete only while Error is empty. Members are destroyed in reverse
// order, so Vendor goes before Harness and the folder last.
struct TBenchEnvironment
{
  QTemporaryDir Folder;
  QString ExportFile;
  TVendorServerHarness Harness;
  TVendorServerProcess Vendor;
  QString Token, IntegrationGuid, Error;

  TBenchEnvironment()
  {
    ExportFile = QDir(Folder.path()).filePath(QStringLiteral("export.csv"));
    QFile file(ExportFile);
    if (!file.open(QIODevice::WriteOnly)) {
      Error = QStringLiteral("cannot write the export file");
      return;
    }
    QByteArray block;
    file.write("Name;Phone;Mobile;Email\n");
    for (int row = 0; row < RowCount; ++row) {
      // Row 0 becomes "Contact 0" with phone 020-1000000 and mobile +31 6 10000000. The modulo
      // keeps the phone part at seven digits: 1000000 + 8999999 is the most it can reach.
      block += "Contact " + QByteArray::number(row) + ";020-" + QByteArray::number(1000000 + row % 9000000) +
               ";+31 6 " + QByteArray::number(10000000 + row) + ";c" + QByteArray::number(row) +
               "@example.com\n";
      // Rows are gathered to just over 1 MiB per write, so that neither a million small writes nor
      // the whole file in memory is needed.
      if (block.size() > (1 << 20)) {
        file.write(block);
        block.clear();
      }
    }
    // Writes the rows left below that threshold, without which the file would end early.
    file.write(block);
    file.close();

    Error = Harness.Prepare();
    if (Error.isEmpty())
      Error = Vendor.Start(Harness, Harness.CertificateFile(QStringLiteral("localhost-chain.pem")));
    if (!Error.isEmpty())
      return;
    // Set before the client below is made, since that one is not handed any pins.
    qputenv("CORVANTI_PINNED_FINGERPRINTS", Harness.Pins().join(QLatin1Char(',')).toLatin1());
    try {
      TWebapiClient2018 client;
      TCorvanti2014CommunicationCommandGetTokenRecord request;
      request.ProductName = QStringLiteral("Corvanti");
      const auto token =
          ParseJson(client.Post(Vendor.Url() + QStringLiteral("signin/api/token"), Harness.Username(),
                                Harness.Password(), CommandGetTokenToJson(request), 10000));
      Token = token ? token->Find(u"SecurityToken")->Text() : QString();
      TCorvanti2014CommunicationCommandIntegrationCreateRecord create;
      create.UserGuid = Harness.UserGuid();
      create.TenantGuid = Harness.TenantGuid();
      create.ComputerName = TLinuxSystemIdentity().ComputerName();
      create.IntegrationSettings.ApplicationName = QStringLiteral("Bench");
      create.IntegrationSettings.DatasourceType = QStringLiteral("csv/text file");
      const auto list = ParseJson(client.Post(Vendor.Url() + QStringLiteral("api/integration"), Token,
                                              CommandIntegrationCreateToJson(create), 10000));
      // The recognition's id is found by its application name in the reply's list; if several
      // match, the last one counts.
      if (list)
        for (const TJsonValue& info : list->Find(u"InfoRecords")->Elements())
          if (info.Find(u"ApplicationName")->Text() == QLatin1String("Bench"))
            IntegrationGuid = info.Find(u"ReplicatorId")->Text();
    } catch (const std::exception& aError) {
      Error = QString::fromLocal8Bit(aError.what());
    }
    // A reply without the recognition throws nothing, so it is turned into an error here; the text
    // of an earlier exception is kept.
    if (Error.isEmpty() && IntegrationGuid.isEmpty())
      Error = QStringLiteral("the bench recognition was not created");
  }
};

TBenchEnvironment& Environment()
{
  // Built at the first call, which comes from inside a benchmark: the application object in main
  // exists by then. Each caller asks for it before its timing loop, so the set-up is not timed.
  static TBenchEnvironment environment;
  return environment;
}

// Describes the job as a stored recognition would: the id and token come from the sign-in in
// TBenchEnvironment, so this is only useful while its Error is empty.
TSyncJob::TInput JobInput()
{
  TBenchEnvironment& environment = Environment();
  TSyncJob::TInput input;
  input.Recognition.ReplicatorId = environment.IntegrationGuid;
  input.Recognition.DatasourceType = QStringLiteral("csv/text file");
  input.Recognition.NumberSettings = {{QStringLiteral("CountryCode"), QStringLiteral("31")},
                                      {QStringLiteral("AreaCode"), QStringLiteral("20")}};
  // The first of each pair has to match a column in the header line of the export file, as it
  // becomes both label and identifier; the second is the field type, which Phone and Mobile share.
  const std::pair<const char*, const char*> fields[] = {
      {"Name", "Name"}, {"Phone", "Phone number"}, {"Mobile", "Phone number"}, {"Email", "Email"}};
  for (const auto& [name, type] : fields) {
    TCorvanti2014CommunicationReplicatorDatasourceFieldRecord field;
    field.FieldLabel = field.Identifier = QString::fromLatin1(name);
    field.FieldType = QString::fromLatin1(type);
    input.Recognition.DatasourceFields << field;
  }
  input.DatasourceSettings = {{QStringLiteral("filename"), environment.ExportFile}};
  input.ConfigBaseUrl = environment.Vendor.Url() + QStringLiteral("api/");
  input.SecurityToken = environment.Token;
  input.UserGuid = environment.Harness.UserGuid();
  input.TenantGuid = environment.Harness.TenantGuid();
  return input;
}

// The peak since this process started, set-up included; it never goes down. Linux gives ru_maxrss
// in KiB, so 204800 becomes 200.
double PeakRssMiB()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

// User and system time of all threads of this process so far. Only the difference between two
// calls says something about the job.
double CpuSeconds()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU seconds and peak resident MiB of another process of ours, from /proc.
std::pair<double, double> ProcessCpuAndPeakMiB(qint64 aProcessId)
{
  QFile stat(QStringLiteral("/proc/%1/stat").arg(aProcessId));
  double cpu = -1;
  if (stat.open(QIODevice::ReadOnly)) {
    // Splitting starts after the last parenthesis because a command name may itself hold spaces
    // and parentheses. From "42 (a b) S 1 ..." the first field is then "S", whatever the name.
    const QByteArray text = stat.readAll();
    // Fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // Clock ticks to seconds: 250 user and 50 system ticks at 100 per second give 3. If the
    // process is gone, cpu stays -1.
    if (fields.size() > 12)
      cpu = double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
  }
  double peak = -1;
  QFile status(QStringLiteral("/proc/%1/status").arg(aProcessId));
  if (status.open(QIODevice::ReadOnly))
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmHWM:"))
        peak = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return {cpu, peak};
}

// The rows the synchronization stored, packed in one buffer: number, field and fields of each.
struct TStoredRows
{
  QByteArray Text;
  // Byte lengths of the three columns per row. Text has no separators, so the rows can only be
  // taken out from the start and in order: lengths {3, 5, 2} are bytes 0-2, 3-7 and 8-9, and the
  // next row begins at 10.
  std::vector<std::array<int, 3>> Lengths;
};

QString ReadStoredRows(const QString& aDatabase, const QString& aIntegrationGuid, TStoredRows& aRows)
{
  sqlite3* database = nullptr;
  if (sqlite3_open_v2(aDatabase.toUtf8().constData(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite usually gives a handle even when opening fails, and it must be closed too; closing a
    // null one does nothing.
    sqlite3_close(database);
    return QStringLiteral("cannot open the services' database");
  }
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(database,
                     "SELECT number, field, fields FROM contact_rows WHERE run_id IN (SELECT id FROM contact_runs "
                     "WHERE integration_guid = ?1 AND completed = 1) ORDER BY rowid",
                     -1, &select, nullptr);
  const QByteArray guid = aIntegrationGuid.toUtf8();
  sqlite3_bind_text(select, 1, guid.constData(), int(guid.size()), SQLITE_STATIC);
  while (sqlite3_step(select) == SQLITE_ROW) {
    std::array<int, 3> lengths{};
    for (int column = 0; column < 3; ++column) {
      lengths[column] = sqlite3_column_bytes(select, column);
      aRows.Text.append(reinterpret_cast<const char*>(sqlite3_column_text(select, column)), lengths[column]);
    }
    aRows.Lengths.push_back(lengths);
  }
  sqlite3_finalize(select);
  sqlite3_close(database);
  // No rows is an error, so that no floor is measured over an empty set.
  return aRows.Lengths.empty() ? QStringLiteral("the synchronization stored no rows") : QString();
}

// The floor: the same rows into a fresh file with the store's table and connection settings, in
// one transaction with one prepared statement. Seconds, or -1.
double InsertFloorSeconds(const TStoredRows& aRows, const QString& aFile)
{
  // A file left behind would already hold the table and rows.
  QFile::remove(aFile);
  sqlite3* database = nullptr;
  if (sqlite3_open(aFile.toUtf8().constData(), &database) != SQLITE_OK ||
      sqlite3_exec(database, TVendorContacts::ConnectionSql, nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(database, TVendorContacts::SchemaSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_close(database);
    return -1;
  }
  // The clock starts after the table is made and stops after COMMIT, so the floor includes
  // preparing the statement and committing, but not opening the file or creating the schema.
  const auto started = std::chrono::steady_clock::now();
  sqlite3_exec(database, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(database, "INSERT INTO contact_rows(run_id, number, field, fields) VALUES (?1, ?2, ?3, ?4)",
                     -1, &insert, nullptr);
  // Bound once: sqlite3_reset keeps bindings, so each row is inserted with run_id 1.
  sqlite3_bind_int64(insert, 1, 1);
  const char* text = aRows.Text.constData();
  bool ok = insert != nullptr;
  for (const std::array<int, 3>& lengths : aRows.Lengths) {
    for (int column = 0; column < 3; ++column) {
      // SQLITE_STATIC makes SQLite use the bytes in place, which holds because aRows is not
      // changed before the statement is finalized.
      sqlite3_bind_text(insert, 2 + column, text, lengths[column], SQLITE_STATIC);
      text += lengths[column];
    }
    // After the first failed row no further one is stepped, COMMIT is skipped and the result is
    // -1.
    ok = ok && sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  ok = ok && sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  sqlite3_close(database);
  QFile::remove(aFile);
  // Companion files that SQLite keeps beside a database in WAL mode; removing one that does not
  // exist does no harm.
  QFile::remove(aFile + QStringLiteral("-wal"));
  QFile::remove(aFile + QStringLiteral("-shm"));
  return ok ? seconds : -1;
}

void BM_SynchronizeMillionRows(benchmark::State& aState)
{
  if (!Environment().Error.isEmpty()) {
    aState.SkipWithError(Environment().Error.toStdString().c_str());
    return;
  }
  qint64 records = 0;
  double seconds = 0, jobCpu = 0;
  for (auto _ : aState) {
    TSyncJob job(JobInput(), nullptr);
    const double cpuBefore = CpuSeconds();
    const auto started = std::chrono::steady_clock::now();
    const QString error = job.Run();
    // Summed by hand besides the library's own timing, because the ratio to the floor is worked
    // out below from these seconds.
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    jobCpu += CpuSeconds() - cpuBefore;
    if (!error.isEmpty()) {
      aState.SkipWithError(error.toStdString().c_str());
      return;
    }
    records = job.RecordCount();
  }
  aState.counters["rows_per_s"] =
      benchmark::Counter(double(RowCount) * double(aState.iterations()), benchmark::Counter::kIsRate);
  aState.counters["records"] = double(records);
  // Taken before ReadStoredRows, which holds all stored rows in memory and would raise the peak.
  aState.counters["peak_rss_MiB"] = PeakRssMiB();
  aState.counters["job_cpu_s"] = jobCpu / double(aState.iterations());
  // Totals since the server process started, so its start and the sign-in are in them, unlike in
  // job_cpu_s.
  const auto [vendorCpu, vendorPeak] = ProcessCpuAndPeakMiB(Environment().Vendor.ProcessId());
  aState.counters["server_cpu_s"] = vendorCpu;
  aState.counters["server_peak_rss_MiB"] = vendorPeak;

  // The floor, measured in the same run on the same rows.
  TStoredRows rows;
  const QString readError =
      ReadStoredRows(Environment().Harness.DatabasePath(), Environment().IntegrationGuid, rows);
  if (!readError.isEmpty()) {
    aState.SkipWithError(readError.toStdString().c_str());
    return;
  }
  const double floorSeconds = InsertFloorSeconds(
      rows, QDir(Environment().Folder.path()).filePath(QStringLiteral("floor.sqlite")));
  // Covers the -1 of a failure and also zero, which would be divided by below.
  if (floorSeconds <= 0) {
    aState.SkipWithError("the floor insert failed");
    return;
  }
  // Both rates count rows of the export file, not stored records. If the job takes 10 s and the
  // floor 2 s, that is 100000 against 500000 rows/s and a ratio of 0.2; 1 would mean as fast as
  // the bare insert.
  const double rowsPerSecond = double(RowCount) * double(aState.iterations()) / seconds;
  const double floorRowsPerSecond = double(RowCount) / floorSeconds;
  aState.counters["floor_rows_per_s"] = floorRowsPerSecond;
  aState.counters["ratio_to_floor"] = rowsPerSecond / floorRowsPerSecond;
  std::printf("synchronization: %.0f rows/s; floor (one SQLite transaction, one statement, %zu records): "
              "%.0f rows/s; ratio to floor: %.3f\n",
              rowsPerSecond, rows.Lengths.size(), floorRowsPerSecond, rowsPerSecond / floorRowsPerSecond);
}
// Wall time, because the job also waits for the server, whose work is not in this process's CPU
// time.
BENCHMARK(BM_SynchronizeMillionRows)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_WizardPreview50Rows(benchmark::State& aState)
{
  const QString file = Environment().ExportFile;
  qint64 bytesRead = 0;
  for (auto _ : aState) {
    const TTextFileDatasource::TPreview preview = TTextFileDatasource::ReadPreview(file, 50);
    if (preview.Rows.size() != 50) {
      aState.SkipWithError("the preview did not give 50 rows");
      return;
    }
    // Set beside file_bytes in the counters, this shows how much of the file a preview touches.
    bytesRead = preview.BytesRead;
  }
  aState.counters["bytes_read"] = double(bytesRead);
  aState.counters["file_bytes"] = double(QFileInfo(file).size());
}
BENCHMARK(BM_WizardPreview50Rows)->Unit(benchmark::kMicrosecond);

void BM_Head50Lines(benchmark::State& aState)
{
  const QString file = Environment().ExportFile;
  for (auto _ : aState) {
    QProcess head;
    // 51 lines are the header and 50 rows, the same as the preview gives. Starting the process is
    // part of the measured work.
    head.start(QStringLiteral("head"), {QStringLiteral("-n"), QStringLiteral("51"), file});
    head.waitForFinished(10000);
    benchmark::DoNotOptimize(head.readAllStandardOutput());
  }
}
BENCHMARK(BM_Head50Lines)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
