// The data-source readers of the synchronization service on a million rows: a .xlsx sheet and the
// same rows in SQLite through the SQLite ODBC driver, each beside its floor (inflating the sheet's
// XML with libzip alone; sqlite3_step over the table), and a 50-row preview of a small and of a huge
// source. Rates are data rows per second; peak_rss_MiB is the resident high-water mark of the
// benchmark alone (reset before it starts).
#include "DatasourcePreview.h"
#include "ExcelFileReader.h"
#include "OdbcReader.h"
#include "SpreadsheetFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <zip.h>

#include <cstdio>
#include <memory>

namespace {

constexpr qint64 HugeRows = 1000000;
constexpr qint64 SmallRows = 100;

// Starts a new resident high-water mark for this process.
void ResetPeak()
{
  if (FILE* file = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", file);
    std::fclose(file);
  }
}

double PeakMiB()
{
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return -1;
}

QString WriteDatabase(const QString& aPath, qint64 aRows)
{
  sqlite3* database = nullptr;
  if (sqlite3_open(QFile::encodeName(aPath).constData(), &database) != SQLITE_OK)
    return QStringLiteral("cannot open");
  sqlite3_exec(database, "CREATE TABLE contacts (Name TEXT, Phone INTEGER, City TEXT); BEGIN;", nullptr,
               nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(database, "INSERT INTO contacts VALUES (?, ?, ?)", -1, &insert, nullptr);
  for (qint64 row = 0; row < aRows; ++row) {
    const QByteArray name = "Contact " + QByteArray::number(row);
    const QByteArray city = "City " + QByteArray::number(row % 1000);
    sqlite3_bind_text(insert, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 2, 31200000000 + row);
    sqlite3_bind_text(insert, 3, city.constData(), int(city.size()), SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  const int committed = sqlite3_exec(database, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(database);
  return committed == SQLITE_OK ? QString() : QStringLiteral("cannot write");
}

// The sources, made once: workbooks and databases of both sizes, and a driver list of our own.
struct TSources
{
  QTemporaryDir Folder;
  QString HugeWorkbook;
  QString SmallWorkbook;
  QString HugeDatabase;
  QString SmallDatabase;
  QString Error;

  TSources()
  {
    const QDir folder(Folder.path());
    HugeWorkbook = folder.filePath(QStringLiteral("huge.xlsx"));
    SmallWorkbook = folder.filePath(QStringLiteral("small.xlsx"));
    HugeDatabase = folder.filePath(QStringLiteral("huge.db"));
    SmallDatabase = folder.filePath(QStringLiteral("small.db"));
    QFile drivers(folder.filePath(QStringLiteral("odbcinst.ini")));
    if (!drivers.open(QIODevice::WriteOnly) ||
        drivers.write("[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n") < 0)
      Error = QStringLiteral("driver list");
    drivers.close();
    qputenv("ODBCSYSINI", QFile::encodeName(Folder.path()));
    qputenv("ODBCINI", QFile::encodeName(folder.filePath(QStringLiteral("odbc.ini"))));
    for (const QString& error :
         {SpreadsheetFixtures::WriteLarge(HugeWorkbook, HugeRows),
          SpreadsheetFixtures::WriteLarge(SmallWorkbook, SmallRows), WriteDatabase(HugeDatabase, HugeRows),
          WriteDatabase(SmallDatabase, SmallRows)})
      if (!error.isEmpty())
        Error = error;
  }
};

TSources& Sources()
{
  static TSources sources;
  return sources;
}

TCorvanti2014CommunicationIdentifierValueRecordArray WorkbookSettings(const QString& aPath)
{
  return {{QStringLiteral("File"), aPath}};
}

TCorvanti2014CommunicationIdentifierValueRecordArray TableSettings(const QString& aDatabase)
{
  // Without StepAPI=1 the SQLite driver loads a whole result before handing over its first row
  // (132 MiB and 1.2 s for a 50-row preview of this table, measured); with it the driver steps.
  return {{QStringLiteral("connectionstring"),
           QStringLiteral("Driver={SQLite3};StepAPI=1;Database=") + aDatabase},
          {QStringLiteral("tablename"), QStringLiteral("contacts")}};
}

// Every row of a source through a reader, as a synchronization pass reads it.
void ReadAll(benchmark::State& aState, TDatasourceReader& aReader,
             const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings)
{
  if (!Sources().Error.isEmpty()) {
    aState.SkipWithError(Sources().Error.toStdString().c_str());
    return;
  }
  ResetPeak();
  qint64 rows = 0;
  for (auto _ : aState) {
    QString error = aReader.Open(aSettings);
    if (error.isEmpty())
      error = aReader.Read([&](qint64 aRowIndex, const QStringList& aRow) {
        benchmark::DoNotOptimize(aRow.constData());
        rows += aRowIndex > 0 ? 1 : 0;
        return true;
      });
    if (!error.isEmpty()) {
      aState.SkipWithError(error.toStdString().c_str());
      return;
    }
  }
  aState.counters["rows"] = double(rows) / double(aState.iterations());
  aState.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
  aState.counters["peak_rss_MiB"] = PeakMiB();
}

void BM_XlsxReadMillionRows(benchmark::State& aState)
{
  TExcelFileReader reader;
  ReadAll(aState, reader, WorkbookSettings(Sources().HugeWorkbook));
}
BENCHMARK(BM_XlsxReadMillionRows)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// Floor: the sheet's XML inflated with libzip and nothing done with it.
void BM_XlsxUnzipSheetFloor(benchmark::State& aState)
{
  ResetPeak();
  qint64 bytes = 0;
  for (auto _ : aState) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(Sources().HugeWorkbook).constData(), ZIP_RDONLY, &error);
    zip_file_t* sheet = archive != nullptr ? zip_fopen(archive, "xl/worksheets/sheet1.xml", 0) : nullptr;
    if (sheet == nullptr) {
      aState.SkipWithError("the sheet cannot be opened");
      if (archive != nullptr)
        zip_discard(archive);
      return;
    }
    std::unique_ptr<char[]> block(new char[64 * 1024]);
    for (zip_int64_t count; (count = zip_fread(sheet, block.get(), 64 * 1024)) > 0;)
      bytes += count;
    zip_fclose(sheet);
    zip_discard(archive);
  }
  aState.counters["rows_per_s"] =
      benchmark::Counter(double(HugeRows) * double(aState.iterations()), benchmark::Counter::kIsRate);
  aState.counters["MiB_per_s"] =
      benchmark::Counter(double(bytes) / (1024.0 * 1024.0), benchmark::Counter::kIsRate);
  aState.counters["peak_rss_MiB"] = PeakMiB();
}
BENCHMARK(BM_XlsxUnzipSheetFloor)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_OdbcReadMillionRows(benchmark::State& aState)
{
  TOdbcReader reader;
  ReadAll(aState, reader, TableSettings(Sources().HugeDatabase));
}
BENCHMARK(BM_OdbcReadMillionRows)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// Floor: sqlite3_step over the same table, every column taken as text.
void BM_SqliteStepFloor(benchmark::State& aState)
{
  ResetPeak();
  qint64 rows = 0;
  for (auto _ : aState) {
    sqlite3* database = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(Sources().HugeDatabase).constData(), &database,
                        SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(database, "SELECT * FROM contacts", -1, &statement, nullptr) != SQLITE_OK) {
      aState.SkipWithError("the database cannot be read");
      sqlite3_close(database);
      return;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
      for (int column = 0; column < 3; ++column)
        benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
      ++rows;
    }
    sqlite3_finalize(statement);
    sqlite3_close(database);
  }
  aState.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
  aState.counters["peak_rss_MiB"] = PeakMiB();
}
BENCHMARK(BM_SqliteStepFloor)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The wizard's 50-row preview; argument 0 = the 100-row source, 1 = the million-row one.
void BM_XlsxPreview50(benchmark::State& aState)
{
  const QString path = aState.range(0) == 0 ? Sources().SmallWorkbook : Sources().HugeWorkbook;
  for (auto _ : aState) {
    TExcelFileReader reader;
    const TDatasourcePreview preview = TDatasourcePreview::Read(reader, WorkbookSettings(path), 50);
    if (!preview.Error.isEmpty() || preview.Rows.size() != 50) {
      aState.SkipWithError("the preview failed");
      return;
    }
  }
}
BENCHMARK(BM_XlsxPreview50)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_OdbcPreview50(benchmark::State& aState)
{
  const QString path = aState.range(0) == 0 ? Sources().SmallDatabase : Sources().HugeDatabase;
  for (auto _ : aState) {
    TOdbcReader reader;
    const TDatasourcePreview preview = TDatasourcePreview::Read(reader, TableSettings(path), 50);
    if (!preview.Error.isEmpty() || preview.Rows.size() != 50) {
      aState.SkipWithError("the preview failed");
      return;
    }
  }
}
BENCHMARK(BM_OdbcPreview50)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  Sources();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
