// The export-folder reader of the synchronization service on real folders.
#include "ExquiseFolderReader.h"
#include "DatasourcePreview.h"

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One folder to fill and what a preview of it must give: an error text, empty when the read
// succeeds, and the rows delivered.
struct TFolderCase
{
  // Also becomes the end of the test's name, so it has to be unique and made of letters, digits
  // and underscores.
  const char* Name;
  std::vector<std::pair<const char*, QByteArray>> Files;
  QString Error;
  // Compared in error cases too: other_columns expects the Jansen row next to its error.
  QList<QStringList> Rows;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
void PrintTo(const TFolderCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class ExquiseFolderReaderTest : public ::testing::TestWithParam<TFolderCase>
{
};

TEST_P(ExquiseFolderReaderTest, ExportFilesReadInNameOrderAsOneSource)
{
  const TFolderCase& testCase = GetParam();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Files are created in the order of the case. two_files creates b-export.csv before
  // a-export.csv, so creation order cannot produce the expected order of rows.
  for (const auto& [name, bytes] : testCase.Files) {
    QFile file(QDir(folder.path()).filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  TExquiseFolderReader reader;
  const TDatasourcePreview preview =
      TDatasourcePreview::Read(reader, {{QStringLiteral("ExquiseFolder"), folder.path()}}, 50);
  EXPECT_EQ(preview.Error, testCase.Error);
  EXPECT_EQ(preview.Rows, testCase.Rows);
  // A failed read promises no particular header, so the fields are compared only on success.
  if (testCase.Error.isEmpty()) {
    EXPECT_EQ(preview.FieldIdentifiers, (QStringList{QStringLiteral("Name"), QStringLiteral("Phone")}));
  }
}

// In two_files the rows of a-export.csv come first and notes.pdf adds neither a row nor an error.
// A folder with nothing but a PDF is an error, not an empty source.
INSTANTIATE_TEST_SUITE_P(
    Folders, ExquiseFolderReaderTest,
    ::testing::Values(
        TFolderCase{"two_files",
                    {{"b-export.csv", "Name;Phone\nPieters;030-7654321\n"},
                     {"a-export.csv", "Name;Phone\nJansen;020-1234567\nde Vries;06-12345678\n"},
                     {"notes.pdf", "%PDF"}},
                    QString(),
                    {{QStringLiteral("Jansen"), QStringLiteral("020-1234567")},
                     {QStringLiteral("de Vries"), QStringLiteral("06-12345678")},
                     {QStringLiteral("Pieters"), QStringLiteral("030-7654321")}}},
        TFolderCase{
            "other_columns",
            // Rows before the file that does not fit were read; the service answers with the error only.
            {{"a.csv", "Name;Phone\nJansen;020-1234567\n"}, {"b.txt", "Name;Email\nPieters;p@example.com\n"}},
            QStringLiteral("The export file b.txt has other columns than a.csv"),
            {{QStringLiteral("Jansen"), QStringLiteral("020-1234567")}}},
        TFolderCase{"no_export_files",
                    {{"readme.pdf", "%PDF"}},
                    QStringLiteral("The selected folder holds no export files"),
                    {}}),
    [](const ::testing::TestParamInfo<TFolderCase>& aInfo) { return std::string(aInfo.param.Name); });

TEST(ExquiseFolderReaderErrorsTest, MissingFolderAndNoFolder)
{
  TExquiseFolderReader reader;
  // Open itself reports both failures; no row has to be read first. A path that does not exist and
  // a missing setting have different messages.
  EXPECT_EQ(reader.Open({{QStringLiteral("ExquiseFolder"), QStringLiteral("/nonexistent/exports")}}),
            QStringLiteral("Unable to find the selected folder"));
  EXPECT_EQ(reader.Open({}), QStringLiteral("No location selected"));
}

} // namespace
