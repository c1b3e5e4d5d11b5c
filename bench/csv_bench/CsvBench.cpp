// The delimited text reader on 16 MiB of field text: once as a single quoted field of one row (a
// pasted document in a notes column) and once as the same bytes cut into 100-byte fields, ten to a
// row. A reader that grows a field's buffer in small steps is quadratic in the first case; here both
// should read at about the same bytes per second. Rates: rows and bytes per second.
#include "CsvTextFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr qsizetype FieldBytes = 16 * 1024 * 1024;
constexpr qsizetype SmallField = 100;
constexpr int FieldsPerRow = 10;

QByteArray Filler(qsizetype aSize)
{
  static const QByteArray pattern = "lorem ipsum, \"dolor\" sit amet\n";
  QByteArray text;
  text.reserve(aSize);
  while (text.size() < aSize)
    text.append(pattern.left(aSize - text.size()));
  return text;
}

QByteArray Quoted(const QByteArray& aField)
{
  return '"' + QByteArray(aField).replace("\"", "\"\"") + '"';
}

QByteArray HugeFieldFile()
{
  return "Name,Notes\nAnna," + Quoted(Filler(FieldBytes)) + '\n';
}

QByteArray ManyFieldsFile()
{
  const QByteArray text = Filler(FieldBytes);
  QByteArray file = "A,B,C,D,E,F,G,H,I,J\n";
  for (qsizetype start = 0; start < text.size(); start += SmallField) {
    file += Quoted(text.mid(start, SmallField));
    const bool rowEnds = (start / SmallField) % FieldsPerRow == FieldsPerRow - 1;
    file += rowEnds || start + SmallField >= text.size() ? '\n' : ',';
  }
  return file;
}

void ReadFile(benchmark::State& aState, const QByteArray& aContent)
{
  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath(QStringLiteral("export.csv"));
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(aContent) != aContent.size()) {
    aState.SkipWithError("cannot write the export file");
    return;
  }
  out.close();
  qint64 rows = 0;
  qint64 fieldBytes = 0;
  for (auto _ : aState) {
    TCsvTextFile file;
    QString error = file.Open(path);
    if (error.isEmpty())
      error = file.Read([&](qint64, const QStringList& aRow) {
        ++rows;
        for (const QString& field : aRow)
          fieldBytes += field.size();
        return true;
      });
    if (!error.isEmpty()) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      aState.SkipWithError("the reader refused the export file");
      return;
    }
  }
  // Every pass must have seen all the field text, or the rate means nothing.
  if (fieldBytes < FieldBytes * aState.iterations()) {
    aState.SkipWithError("the reader lost field text");
    return;
  }
  aState.SetBytesProcessed(aState.iterations() * aContent.size());
  aState.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_OneHugeField(benchmark::State& aState)
{
  ReadFile(aState, HugeFieldFile());
}

void BM_SameBytesInManyFields(benchmark::State& aState)
{
  ReadFile(aState, ManyFieldsFile());
}

} // namespace

BENCHMARK(BM_OneHugeField)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SameBytesInManyFields)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
