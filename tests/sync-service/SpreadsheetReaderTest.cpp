// The spreadsheet readers of the synchronization service on workbooks written the way spreadsheet
// programs write them: cell kinds, sheets, the record count and reading only what is asked for.
#include "DatasourcePreview.h"
#include "ExcelFileReader.h"
#include "SpreadsheetCells.h"
#include "SpreadsheetFixtures.h"

#include "QtPrinters.h"

#include "json/JsonParser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

namespace {

using TSettings = TCorvanti2014CommunicationIdentifierValueRecordArray;

// An empty sheet name adds no "Sheet" record at all, so the default case gives the reader a
// setting that is absent, not one that is blank.
TSettings ExcelSettings(const QString& aPath, const QString& aSheet = QString())
{
  TSettings settings{{QStringLiteral("File"), aPath}};
  if (!aSheet.isEmpty())
    settings.append({QStringLiteral("Sheet"), aSheet});
  return settings;
}

// A member of the workbook as it was written, to be sure which kind of strings a fixture holds.
QByteArray Member(const QString& aPath, const char* aName)
{
  // An archive or member that cannot be opened gives an empty array, so callers assert that the
  // result is not empty before they look into it.
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(aPath).constData(), ZIP_RDONLY, &error);
  if (archive == nullptr)
    return QByteArray();
  QByteArray bytes;
  if (zip_file_t* file = zip_fopen(archive, aName, 0)) {
    char block[4096];
    // zip_fread gives the number of bytes read, 0 at the end and -1 on failure; the test for more
    // than zero ends the loop on both.
    for (zip_int64_t count; (count = zip_fread(file, block, sizeof(block))) > 0;)
      bytes.append(block, qsizetype(count));
    zip_fclose(file);
  }
  // The archive was only read, so it is dropped without the write step that zip_close would do.
  zip_discard(archive);
  return bytes;
}

// GoogleTest makes a new fixture object for each test, so each gets an empty folder that goes away
// with it. That is why several tests can use the same file name.
class SpreadsheetReaderTest : public ::testing::Test
{
protected:
  // A fatal failure here keeps the test body from running, so no test writes to a folder that
  // could not be made.
  void SetUp() override { ASSERT_TRUE(mFolder.isValid()); }
  QString Path(const QString& aName) const { return QDir(mFolder.path()).filePath(aName); }

  QTemporaryDir mFolder;
};

// The parameter is passed on as aInlineStrings: true for inline strings, false for the shared
// table.
class XlsxStringKindTest : public SpreadsheetReaderTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(XlsxStringKindTest, CellsReadAsTheirTextInTheirColumns)
{
  const bool inlineStrings = GetParam();
  const QString path = Path(QStringLiteral("contacts.xlsx"));
  ASSERT_EQ(SpreadsheetFixtures::WriteContacts(path, inlineStrings), QString());
  const QByteArray sheetXml = Member(path, "xl/worksheets/sheet1.xml");
  ASSERT_FALSE(sheetXml.isEmpty());
  // The marker of one kind must be there and that of the other must not. Without both checks the
  // two runs could read the same kind of cell and one path would go untested.
  EXPECT_EQ(sheetXml.contains("t=\"inlineStr\""), inlineStrings);
  EXPECT_EQ(sheetXml.contains("t=\"s\""), !inlineStrings);

  TExcelFileReader reader;
  // The limit of 50 is well above the three rows of the sheet, so this preview reaches the end of
  // the data.
  const TDatasourcePreview preview = TDatasourcePreview::Read(reader, ExcelSettings(path), 50);
  ASSERT_EQ(preview.Error, QString());
  EXPECT_EQ(preview.FieldIdentifiers, SpreadsheetFixtures::ContactsHeader());
  // Trailing empty cells are not stored; the result pads every row to the fields.
  QList<QStringList> rows;
  for (QStringList row : preview.Rows) {
    row.resize(preview.FieldIdentifiers.size());
    rows << row;
  }
  EXPECT_EQ(rows, SpreadsheetFixtures::ContactsRows());
  // The header is not counted: four stored rows give three records.
  EXPECT_EQ(preview.TotalRecords, 3);
}

INSTANTIATE_TEST_SUITE_P(Strings, XlsxStringKindTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& aInfo) {
                           // The text becomes part of the test's name, where GoogleTest accepts
                           // letters, digits and underscores.
                           return std::string(aInfo.param ? "inline" : "shared");
                         });

TEST_F(SpreadsheetReaderTest, SheetsAreListedAsTablesAndChosenWithOrWithoutTheDollar)
{
  const QString path = Path(QStringLiteral("contacts.xlsx"));
  ASSERT_EQ(SpreadsheetFixtures::WriteContacts(path, false), QString());
  TExcelFileReader reader;
  QString json;
  // A sheet chosen earlier and gone since does not keep the list from the wizard.
  ASSERT_EQ(reader.Info(ExcelSettings(path, QStringLiteral("Gone$")), QStringLiteral("Sheets"), json),
            QString());
  const std::optional<TJsonValue> info = ParseJson(json);
  // The optional is tested before Find is called on it, and the member before its elements are
  // walked below.
  ASSERT_TRUE(info && info->Find(u"Sheets") != nullptr);
  QStringList sheets;
  for (const TJsonValue& sheet : info->Find(u"Sheets")->Elements())
    sheets << sheet.Text();
  // The names come in workbook order, each with a dollar sign that the workbook itself does not
  // store.
  EXPECT_EQ(sheets, (QStringList{QStringLiteral("Contacts$"), QStringLiteral("Notes$")}));

  struct TCase
  {
    QString Sheet;
    QString Error;
    QString FirstField;
  };
  const QString missing = QStringLiteral("The sheet Other$ is not in the selected file");
  // No sheet name means the first sheet, "Contacts", whose first field is "Name". "Notes$",
  // "Notes" and "notes$" all lead to the same sheet, so the dollar is optional and case is
  // ignored. An unknown name is an error that repeats the name as it was asked for.
  for (const TCase& testCase : {TCase{QString(), QString(), QStringLiteral("Name")},
                                TCase{QStringLiteral("Notes$"), QString(), QStringLiteral("Remark")},
                                TCase{QStringLiteral("Notes"), QString(), QStringLiteral("Remark")},
                                TCase{QStringLiteral("notes$"), QString(), QStringLiteral("Remark")},
                                TCase{QStringLiteral("Other$"), missing, QString()}}) {
    // A new reader for each case, so that a sheet opened for the case before cannot decide the
    // result.
    TExcelFileReader sheetReader;
    const TDatasourcePreview preview =
        TDatasourcePreview::Read(sheetReader, ExcelSettings(path, testCase.Sheet), 5);
    EXPECT_EQ(preview.Error, testCase.Error) << testCase.Sheet.toStdString();
    // value(0) gives an empty string for an empty list, so the case that fails without fields can
    // be compared in the same way.
    EXPECT_EQ(preview.FieldIdentifiers.value(0), testCase.FirstField) << testCase.Sheet.toStdString();
  }
}

// The older binary workbook gives the same result shape: fields, rows, record count and sheets.
TEST_F(SpreadsheetReaderTest, XlsWorkbookReadsLikeTheXlsx)
{
  const QString path = Path(QStringLiteral("contacts.xls"));
  ASSERT_EQ(SpreadsheetFixtures::WriteContactsXls(path), QString());
  TExcelFileReader reader;
  const TDatasourcePreview preview = TDatasourcePreview::Read(reader, ExcelSettings(path), 50);
  ASSERT_EQ(preview.Error, QString());
  EXPECT_EQ(preview.FieldIdentifiers, SpreadsheetFixtures::ContactsHeader());
  QList<QStringList> rows;
  for (QStringList row : preview.Rows) {
    row.resize(preview.FieldIdentifiers.size());
    rows << row;
  }
  // FreeXL reports a boolean cell as the whole number it is stored as.
  QList<QStringList> expected = SpreadsheetFixtures::ContactsRows();
  // Only the first two rows are changed, at index 3, the boolean column; the third row is expected
  // just as in the .xlsx workbook.
  expected[0][3] = QStringLiteral("1");
  expected[1][3] = QStringLiteral("0");
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(preview.TotalRecords, 3);

  QString json;
  // The reader that has just given a preview is asked for the sheets, so listing must also work on
  // a reader already in use.
  ASSERT_EQ(reader.Info(ExcelSettings(path), QStringLiteral("Sheets"), json), QString());
  EXPECT_EQ(json, QStringLiteral("{\"Sheets\":[\"Contacts$\",\"Notes$\"]}"));
  TExcelFileReader notesReader;
  const TDatasourcePreview notes =
      TDatasourcePreview::Read(notesReader, ExcelSettings(path, QStringLiteral("Notes$")), 50);
  ASSERT_EQ(notes.Error, QString());
  EXPECT_EQ(notes.FieldIdentifiers, QStringList{QStringLiteral("Remark")});
  EXPECT_EQ(notes.Rows, QList<QStringList>{{QStringLiteral("nothing")}});
}

TEST_F(SpreadsheetReaderTest, FilesThatAreNoWorkbookGetAClearError)
{
  // The name ends in .xlsx but the bytes are plain text: the content has to decide, not the
  // extension.
  const QString text = Path(QStringLiteral("contacts.xlsx"));
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Name;Phone\nJansen;020\n");
  file.close();
  const QString zip = Path(QStringLiteral("other.xlsx"));
  {
    // A well-formed zip archive without the parts of a workbook, so being a zip is not enough to
    // pass.
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(zip).constData(), ZIP_CREATE, &error);
    ASSERT_NE(archive, nullptr);
    // The archive takes its data from this buffer only when zip_close writes the file, so the
    // buffer must live until then. The size minus one leaves out the terminating zero.
    static const char content[] = "just a file";
    zip_source_t* source = zip_source_buffer(archive, content, sizeof(content) - 1, 0);
    ASSERT_GE(zip_file_add(archive, "readme.txt", source, 0), 0);
    ASSERT_EQ(zip_close(archive), 0);
  }
  const QString notAWorkbook = QStringLiteral("The selected file is not an Excel workbook");
  struct TCase
  {
    TSettings Settings;
    QString Error;
  };
  for (const TCase& testCase :
       {TCase{ExcelSettings(text), notAWorkbook}, TCase{ExcelSettings(zip), notAWorkbook},
        TCase{ExcelSettings(Path(QStringLiteral("missing.xlsx"))),
              QStringLiteral("Unable to find the selected file")},
        TCase{TSettings{}, QStringLiteral("No file selected")}}) {
    TExcelFileReader reader;
    // Read and Info must give the same message for the same settings, also when Info follows a
    // Read that failed on the same reader.
    EXPECT_EQ(TDatasourcePreview::Read(reader, testCase.Settings, 50).Error, testCase.Error);
    QString json;
    EXPECT_EQ(reader.Info(testCase.Settings, QStringLiteral("Sheets"), json), testCase.Error);
  }
}

// A preview takes the first rows of a large sheet and leaves the rest of it unread; a full pass
// reads every row, and a second pass starts at the first row again.
TEST_F(SpreadsheetReaderTest, PreviewReadsOnlyTheStartAndPassesStartOver)
{
  const QString path = Path(QStringLiteral("large.xlsx"));
  constexpr qint64 Rows = 100000;
  ASSERT_EQ(SpreadsheetFixtures::WriteLarge(path, Rows), QString());
  TExcelFileReader reader;
  const TDatasourcePreview preview = TDatasourcePreview::Read(reader, ExcelSettings(path), 50);
  ASSERT_EQ(preview.Error, QString());
  ASSERT_EQ(preview.Rows.size(), 50);
  // Data rows count from 0, so the row at index 49 is the fiftieth: "Contact 49" with phone
  // 31200000000 + 49.
  EXPECT_EQ(preview.Rows.at(49), (QStringList{QStringLiteral("Contact 49"), QStringLiteral("31200000049"),
                                              QStringLiteral("City 49")}));
  // The total is the count of the whole sheet although the preview holds only 50 rows.
  EXPECT_EQ(preview.TotalRecords, Rows);
  const qint64 sheetSize = reader.Description().Size;
  // Less than a twentieth of the sheet may be read. Fifty of 100000 rows are 0.05 percent, so 5
  // percent leaves ample room for reading in blocks.
  EXPECT_LT(preview.BytesRead * 20, sheetSize) << "the preview read on after its rows";

  qint64 count = 0;
  QStringList last;
  // The same reader now makes a full pass after the preview stopped part way. Returning true asks
  // for the next row.
  ASSERT_EQ(reader.Read([&](qint64, const QStringList& aRow) {
    ++count;
    last = aRow;
    return true;
  }),
            QString());
  // Unlike the rows of a preview, the rows of a pass include the header: 100000 + 1.
  EXPECT_EQ(count, Rows + 1);
  EXPECT_EQ(last, (QStringList{QStringLiteral("Contact 99999"), QStringLiteral("31200099999"),
                               QStringLiteral("City 999")}));
  // After a full pass the position equals the size, so the two can be set against each other as
  // progress.
  EXPECT_EQ(reader.Position(), sheetSize);
}

TEST(SpreadsheetCellsTest, NumberFormatsTellDatesAndTimes)
{
  using TKind = TSpreadsheetCells::TDateKind;
  struct TCase
  {
    const char* Code;
    TKind Kind;
  };
  // Letters in quotes or in a bracketed colour do not count: the d, y and s of "days" and the d of
  // [Red] leave a number. The bracketed [h] does count as a time. An m is a month in "mmm-yy" but
  // minutes in "mm:ss", so its neighbours decide.
  for (const TCase& testCase :
       {TCase{"General", TKind::eNone}, TCase{"0.00", TKind::eNone}, TCase{"0.00E+00", TKind::eNone},
        TCase{"#,##0 \"days\"", TKind::eNone}, TCase{"[Red]0.0", TKind::eNone}, TCase{"@", TKind::eNone},
        TCase{"dd/mm/yyyy", TKind::eDate}, TCase{"[$-409]mmmm d, yyyy", TKind::eDate},
        TCase{"mmm-yy", TKind::eDate}, TCase{"hh:mm", TKind::eTime}, TCase{"[h]:mm:ss", TKind::eTime},
        TCase{"mm:ss", TKind::eTime}, TCase{"yyyy-mm-dd hh:mm", TKind::eDateTime},
        TCase{"d-m-yy;@", TKind::eDate}, TCase{"\"y\"0", TKind::eNone}})
    EXPECT_EQ(TSpreadsheetCells::DateKindOfFormatCode(QString::fromLatin1(testCase.Code)), testCase.Kind)
        << testCase.Code;
  // Built-in formats are known by their number alone, with no format code to examine.
  EXPECT_EQ(TSpreadsheetCells::DateKindOfBuiltInFormat(14), TKind::eDate);
  EXPECT_EQ(TSpreadsheetCells::DateKindOfBuiltInFormat(22), TKind::eDateTime);
  EXPECT_EQ(TSpreadsheetCells::DateKindOfBuiltInFormat(21), TKind::eTime);
  EXPECT_EQ(TSpreadsheetCells::DateKindOfBuiltInFormat(2), TKind::eNone);
}

TEST(SpreadsheetCellsTest, SerialDaysAndReferences)
{
  using TKind = TSpreadsheetCells::TDateKind;
  struct TCase
  {
    double Serial;
    bool Date1904;
    TKind Kind;
    const char* Text;
  };
  // In the 1900 system day 1 is 1900-01-01, and 60 stands for a 29 February that never was, so 59
  // and 61 are neighbouring real days. The 1904 system starts at 0. The fraction .5729166667 times
  // 24 is 13.75 hours, thus 13:45:00. 0.99999999 is less than a millisecond short of midnight and
  // must round into the next day, not show 24:00:00.
  for (const TCase& testCase :
       {TCase{46371, false, TKind::eDate, "2026-12-15"}, TCase{1, false, TKind::eDate, "1900-01-01"},
        TCase{59, false, TKind::eDate, "1900-02-28"}, TCase{61, false, TKind::eDate, "1900-03-01"},
        TCase{0, true, TKind::eDate, "1904-01-01"},
        TCase{46371.5729166667, false, TKind::eDateTime, "2026-12-15 13:45:00"},
        TCase{0.99999999, false, TKind::eDateTime, "1900-01-01 00:00:00"},
        TCase{0.25, false, TKind::eTime, "06:00:00"}})
    EXPECT_EQ(TSpreadsheetCells::DateText(testCase.Serial, testCase.Date1904, testCase.Kind),
              QString::fromLatin1(testCase.Text))
        << testCase.Serial;
  // Columns count from 0 and letters are digits in base 26: AA is 1 * 26 + 1 - 1 = 26, and XFD is
  // 24 * 676 + 6 * 26 + 4 - 1 = 16383, the last column of a sheet. One further, or a reference
  // without letters or without digits, gives -1. Rows keep their own count from 1.
  EXPECT_EQ(TSpreadsheetCells::ColumnOfReference(u"A7"), 0);
  EXPECT_EQ(TSpreadsheetCells::ColumnOfReference(u"C5"), 2);
  EXPECT_EQ(TSpreadsheetCells::ColumnOfReference(u"AA10"), 26);
  EXPECT_EQ(TSpreadsheetCells::ColumnOfReference(u"XFD1"), 16383);
  EXPECT_EQ(TSpreadsheetCells::ColumnOfReference(u"XFE1"), -1);
  EXPECT_EQ(TSpreadsheetCells::ColumnOfReference(u"12"), -1);
  EXPECT_EQ(TSpreadsheetCells::ColumnOfReference(u"B"), -1);
  EXPECT_EQ(TSpreadsheetCells::RowOfReference(u"D1001"), 1001);
  // An exponent is written out in full, since a phone number stored as 3.12E+10 has to come back
  // as digits.
  EXPECT_EQ(TSpreadsheetCells::NumberText(u"3.12E+10"), QStringLiteral("31200000000"));
  EXPECT_EQ(TSpreadsheetCells::NumberText(u"0.125"), QStringLiteral("0.125"));
}

} // namespace

// A shared-string table that breaks off part way is reported with its reason on every pass, not
// only on the first one: a synchronization that follows a preview must say why it failed.
TEST_F(SpreadsheetReaderTest, DamagedSharedStringsGiveTheSameErrorOnEveryPass)
{
  const QString path = Path(QStringLiteral("contacts.xlsx"));
  ASSERT_EQ(SpreadsheetFixtures::WriteContacts(path, false), QString());
  {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), 0, &error);
    ASSERT_NE(archive, nullptr);
    // The index is negative when the member is absent, so this also proves that the fixture has a
    // shared-string table to damage.
    const zip_int64_t index = zip_name_locate(archive, "xl/sharedStrings.xml", 0);
    ASSERT_GE(index, 0);
    // The text stops inside the first string, with three elements still open.
    static const char broken[] =
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>Na";
    zip_source_t* source = zip_source_buffer(archive, broken, sizeof(broken) - 1, 0);
    ASSERT_EQ(zip_file_replace(archive, zip_uint64_t(index), source, 0), 0);
    // The replacement reaches the disk here, so the archive must be closed before the reader opens
    // the file.
    ASSERT_EQ(zip_close(archive), 0);
  }
  TExcelFileReader reader;
  // Opening succeeds in spite of the damage; the error shows in the passes.
  ASSERT_EQ(reader.Open(ExcelSettings(path)), QString());
  const auto pass = [&reader] { return reader.Read([](qint64, const QStringList&) { return true; }); };
  const QString first = pass();
  EXPECT_TRUE(first.startsWith(QStringLiteral("The Excel file is damaged"))) << first.toStdString();
  // If the broken table were merely taken as a short one, the first cell to use it would give this
  // message and hide the real cause.
  EXPECT_NE(first, QStringLiteral("The Excel file is damaged: a cell refers to a text that is not there"));
  EXPECT_EQ(pass(), first);
}
