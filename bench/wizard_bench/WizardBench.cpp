// A wide data source on the fields page: 200 columns (180 from the source, 20 virtual) over 50
// sample rows. Measures building the whole strip, building it again on an open page (what showing
// the page or adding a column costs), and computing all virtual columns, beside creating 200 plain
// line edits on a shown widget.
#include "wizard/recognition/VirtualColumnDefinition.h"
#include "wizard/recognition/WizardStepDataSourceFieldsFrame.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Below this index a column has sample cells in WideRows; the virtual ones follow from 180 up.
// WideRows and the references in WideFields both count on that order.
constexpr int SourceColumns = 180;
constexpr int VirtualColumns = 20;
constexpr int SampleRows = 50;

TDatasourceFieldRecordArray WideFields()
{
  TDatasourceFieldRecordArray fields;
  for (int i = 0; i < SourceColumns; ++i) {
    TDatasourceFieldRecord field;
    // WideRows fills its cells by the same i % 6, so change both together or a label no longer
    // fits the values under it.
    switch (i % 6) {
    case 0: field.FieldLabel = QStringLiteral("Phone %1").arg(i); break;
    case 1: field.FieldLabel = QStringLiteral("First name %1").arg(i); break;
    case 2: field.FieldLabel = QStringLiteral("Last name %1").arg(i); break;
    case 3: field.FieldLabel = QStringLiteral("City %1").arg(i); break;
    case 4: field.FieldLabel = QStringLiteral("Email %1").arg(i); break;
    default: field.FieldLabel = QStringLiteral("Notes %1").arg(i); break;
    }
    field.Identifier = QString::number(i);
    fields.append(field);
  }
  for (int v = 0; v < VirtualColumns; ++v) {
    // A multiple of 6, so base is a phone column and the next three are first name, last name and
    // city. For v = 2 it is 12: First name 13, Last name 14, City 15 and Phone 12. The highest is
    // 114, so the references stay among the source columns.
    const int base = (v * 6) % SourceColumns;
    TDatasourceFieldRecord field;
    field.FieldLabel = QStringLiteral("Computed %1").arg(v);
    field.Identifier = QStringLiteral("-1");
    field.FieldDefinition =
        QStringLiteral("$(first name %1) $(Last name %2), $LEFT(City %3,3) $RIGHT(Phone %4,-2)")
            .arg(base + 1)
            .arg(base + 2)
            .arg(base + 3)
            .arg(base);
    fields.append(field);
  }
  return fields;
}

TPreviewRows WideRows()
{
  TPreviewRows rows;
  for (int r = 0; r < SampleRows; ++r) {
    QStringList row;
    for (int i = 0; i < SourceColumns; ++i) {
      switch (i % 6) {
      case 0:
        // Rows 0, 7, 14 up to 49 have no phone number, so $RIGHT is also given empty text.
        row.append(r % 7 == 0 ? QString() : QStringLiteral("+31 20 %1 %2").arg(100 + r).arg(1000 + i));
        break;
      case 1: row.append(QStringLiteral("Anna%1").arg(r)); break;
      case 2: row.append(QStringLiteral("Jansen-%1").arg(i)); break;
      case 3: row.append(QStringLiteral("Amsterdam")); break;
      case 4: row.append(QStringLiteral("anna%1@example.nl").arg(r)); break;
      default: row.append(QStringLiteral("Customer since %1").arg(2000 + r % 20)); break;
      }
    }
    rows.append(row);
  }
  return rows;
}

std::unique_ptr<TWizardStepDataSourceFieldsFrame> NewPage(const TPreviewRows& aRows,
                                                          const TDatasourceFieldRecordArray& aFields)
{
  auto page = std::make_unique<TWizardStepDataSourceFieldsFrame>(nullptr, aRows, aFields);
  // Both codes fit the "+31 20" that the sample phone numbers start with.
  page->OnGetCountryCode([] { return QStringLiteral("31"); });
  page->OnGetAreaCode([] { return QStringLiteral("20"); });
  return page;
}

void BM_FieldsPageBuild(benchmark::State& aState)
{
  // Made once, outside the timed loop, so that only the page itself is measured.
  const TDatasourceFieldRecordArray fields = WideFields();
  const TPreviewRows rows = WideRows();
  for (auto _ : aState) {
    auto page = NewPage(rows, fields);
    page->resize(1000, 600);
    page->show();
    // Showing a widget leaves events queued; handling them here puts that work inside the measured
    // time.
    QApplication::processEvents();
    aState.PauseTiming();
    // Destruction and the events it leaves are handled while the clock stands still, so they count
    // neither here nor in the next iteration.
    page.reset();
    QApplication::processEvents();
    aState.ResumeTiming();
  }
}

void BM_FieldsPageRebuildOnShow(benchmark::State& aState)
{
  auto page = NewPage(WideRows(), WideFields());
  page->resize(1000, 600);
  page->show();
  QApplication::processEvents();
  for (auto _ : aState) {
    // One page stays open through all iterations, so creating and destroying it is not in this
    // figure.
    page->InitializeFocus();
    QApplication::processEvents();
  }
}

void BM_RecomputeVirtualColumns(benchmark::State& aState)
{
  const TDatasourceFieldRecordArray fields = WideFields();
  TPreviewRows rows = WideRows();
  // WideRows gives 180 cells a row; this pads them to 200, one for each field, before the timing
  // starts.
  for (QStringList& row : rows)
    while (row.size() < fields.size())
      row.append(QString());
  for (auto _ : aState) {
    ComputeVirtualColumns(fields, rows);
    benchmark::DoNotOptimize(rows);
  }
  // One iteration counts as 20 * 50 = 1000 values; kIsRate divides the total by the elapsed time.
  aState.counters["values"] = benchmark::Counter(double(VirtualColumns * SampleRows) * aState.iterations(),
                                                 benchmark::Counter::kIsRate);
}

// The floor: as many plain line edits as the strip has columns, on a shown widget.
void BM_PlainLineEdits(benchmark::State& aState)
{
  for (auto _ : aState) {
    auto parent = std::make_unique<QWidget>();
    parent->resize(1000, 600);
    parent->show();
    for (int i = 0; i < SourceColumns + VirtualColumns; ++i) {
      auto* edit = new QLineEdit(QStringLiteral("Field %1").arg(i), parent.get());
      // At 150 pixels apart, edit 7 starts at x = 1050, past the 1000 pixel wide parent, so most
      // edits lie out of view.
      edit->setGeometry(i * 150, 0, 142, 23);
      // A child added to a parent that is already visible stays hidden until it is shown itself.
      edit->show();
    }
    QApplication::processEvents();
    aState.PauseTiming();
    parent.reset();
    QApplication::processEvents();
    aState.ResumeTiming();
  }
}

} // namespace

BENCHMARK(BM_FieldsPageBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FieldsPageRebuildOnShow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecomputeVirtualColumns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLineEdits)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  // The platform is chosen when QApplication is constructed, so this has to come first. A value
  // already set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Takes Qt's own options out of argc and argv, so the check for unrecognized arguments below
  // does not stumble over them.
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
