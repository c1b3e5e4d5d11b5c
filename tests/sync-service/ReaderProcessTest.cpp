// The reader processes of the synchronization service, started from the real service program as
// root: a read runs with the rights of the user it is done for, never with the service's own.
#include "ReaderProcess.h"
#include "SpreadsheetFixtures.h"
#include "TextFileDatasource.h"

#include "QtPrinters.h"

#include "platform/linux/FileRegistryStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray Contacts = "Name;Phone\nJansen;020-1234567\nde Vries;06-12345678\n";

// An account without any rights of its own, present on every Debian system.
quint32 Nobody()
{
  const passwd* account = ::getpwnam("nobody");
  return account != nullptr ? quint32(account->pw_uid) : 65534;
}

TReaderProcess::TLaunch Launch(quint32 aUid)
{
  TReaderProcess::TLaunch launch;
  launch.Program = QStringLiteral(READER_PROGRAM);
  launch.Uid = aUid;
  launch.IdleTimeoutMs = 30000;
  return launch;
}

TCorvanti2014CommunicationIdentifierValueRecordArray
FileSettings(const QString& aPath, const QString& aType = QStringLiteral("csv/text file"))
{
  return {{aType == QLatin1String("excel") ? QStringLiteral("File") : QStringLiteral("filename"), aPath}};
}

// A folder everyone may enter, holding a file everyone may read, one only root may read, and a
// closed folder with a readable file in it.
class ReaderProcessTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_EQ(::geteuid(), 0u) << "these tests take on other users' rights and run as root";
    ASSERT_TRUE(mFolder.isValid());
    ::chmod(QFile::encodeName(mFolder.path()).constData(), 0755);
    Write(QStringLiteral("public.csv"), 0644);
    Write(QStringLiteral("root-only.csv"), 0600);
    ASSERT_TRUE(QDir(mFolder.path()).mkdir(QStringLiteral("closed")));
    Write(QStringLiteral("closed/inside.csv"), 0644);
    ::chmod(QFile::encodeName(Path(QStringLiteral("closed"))).constData(), 0700);
    for (const auto& [name, mode] : {std::pair{"public.xlsx", 0644}, std::pair{"root-only.xlsx", 0600}}) {
      ASSERT_EQ(SpreadsheetFixtures::WriteContacts(Path(QString::fromLatin1(name)), false), QString());
      ::chmod(QFile::encodeName(Path(QString::fromLatin1(name))).constData(), mode_t(mode));
    }
  }

  QString Path(const QString& aName) const { return QDir(mFolder.path()).filePath(aName); }

  void Write(const QString& aName, mode_t aMode)
  {
    QFile file(Path(aName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(Contacts), Contacts.size());
    file.close();
    ::chmod(QFile::encodeName(Path(aName)).constData(), aMode);
  }

  QTemporaryDir mFolder;
};

struct TReadCase
{
  const char* Name;
  bool AsNobody; // else as root
  const char* File;
  const char* DatasourceType;
  QString Error;
  int Rows;
};

class ReaderProcessReadTest : public ReaderProcessTest, public ::testing::WithParamInterface<TReadCase>
{
};

TEST_P(ReaderProcessReadTest, ReadsWithTheRightsOfTheUserItReadsFor)
{
  const TReadCase& testCase = GetParam();
  const QString type = QString::fromLatin1(testCase.DatasourceType);
  TReaderProcess reader(Launch(testCase.AsNobody ? Nobody() : 0), type, 50);
  const TDatasourcePreview preview =
      TDatasourcePreview::Read(reader, FileSettings(Path(QString::fromLatin1(testCase.File)), type), 50);
  EXPECT_EQ(preview.Error, testCase.Error);
  EXPECT_EQ(preview.Rows.size(), testCase.Rows);
  if (testCase.Rows > 0 && type == QLatin1String("excel")) {
    EXPECT_EQ(preview.FieldIdentifiers, SpreadsheetFixtures::ContactsHeader());
    EXPECT_EQ(preview.Rows.at(0), SpreadsheetFixtures::ContactsRows().at(0));
    EXPECT_EQ(preview.TotalRecords, 3);
  } else if (testCase.Rows > 0) {
    EXPECT_EQ(preview.FieldIdentifiers, (QStringList{QStringLiteral("Name"), QStringLiteral("Phone")}));
    EXPECT_EQ(preview.Rows.at(1), (QStringList{QStringLiteral("de Vries"), QStringLiteral("06-12345678")}));
    EXPECT_EQ(preview.Delimiter, QStringLiteral(";"));
  }
}

const char* const Text = "csv/text file";
const char* const Excel = "excel";
const QString AccessDenied = QStringLiteral("Access denied to the selected file");

INSTANTIATE_TEST_SUITE_P(
    Files, ReaderProcessReadTest,
    ::testing::Values(
        TReadCase{"nobody_public", true, "public.csv", Text, QString(), 2},
        TReadCase{"nobody_root_only", true, "root-only.csv", Text, AccessDenied, 0},
        TReadCase{"nobody_closed_folder", true, "closed/inside.csv", Text, AccessDenied, 0},
        TReadCase{"nobody_missing", true, "missing.csv", Text,
                  QStringLiteral("Unable to find the selected file"), 0},
        TReadCase{"root_root_only", false, "root-only.csv", Text, QString(), 2},
        TReadCase{"nobody_public_workbook", true, "public.xlsx", Excel, QString(), 3},
        TReadCase{"nobody_root_only_workbook", true, "root-only.xlsx", Excel, AccessDenied, 0},
        TReadCase{"nobody_missing_workbook", true, "missing.xlsx", Excel,
                  QStringLiteral("Unable to find the selected file"), 0},
        TReadCase{"other_connector", true, "public.csv", "hubspot simple",
                  QStringLiteral("This data source is not supported by this synchronization service"), 0}),
    [](const ::testing::TestParamInfo<TReadCase>& aInfo) { return std::string(aInfo.param.Name); });

// A synchronization reads its source twice, each pass from the first row; a preview stops after
// the rows it needs and the reader with it.
TEST_F(ReaderProcessTest, PassesStartOverAndStopEarly)
{
  QByteArray bytes = "Name;Phone\n";
  for (int row = 0; row < 200000; ++row)
    bytes += "Contact " + QByteArray::number(row) + ";020" + QByteArray::number(1000000 + row) + '\n';
  QFile file(Path(QStringLiteral("large.csv")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
  file.close();
  ::chmod(QFile::encodeName(file.fileName()).constData(), 0644);

  TReaderProcess reader(Launch(Nobody()), TTextFileDatasource::Identifier());
  ASSERT_EQ(reader.Open(FileSettings(file.fileName())), QString());
  EXPECT_EQ(reader.Description().Size, bytes.size());
  qint64 rows = 0;
  ASSERT_EQ(reader.Read([&](qint64, const QStringList&) { return ++rows < 3; }), QString());
  EXPECT_EQ(rows, 3);
  EXPECT_LT(reader.Position() * 10, bytes.size()) << "the reader went on after it was stopped";
  QStringList last;
  rows = 0;
  ASSERT_EQ(reader.Read([&](qint64, const QStringList& aRow) {
    ++rows;
    last = aRow;
    return true;
  }),
            QString());
  EXPECT_EQ(rows, 200001);
  EXPECT_EQ(last, (QStringList{QStringLiteral("Contact 199999"), QStringLiteral("0201199999")}));
  EXPECT_EQ(reader.Position(), bytes.size());
}

// A reader that ends before it has taken its whole request (it failed to start, or was killed)
// is an error of that read; it must not end the program that started it with a SIGPIPE, and this
// test program, like the admin command, does not ignore that signal.
TEST_F(ReaderProcessTest, AReaderThatEndsBeforeTakingItsRequestIsAnErrorOfThatRead)
{
  TReaderProcess::TLaunch launch = Launch(0);
  launch.Program = QStringLiteral("/bin/true");
  TReaderProcess reader(launch, TTextFileDatasource::Identifier());
  // Larger than any pipe or socket buffer, so the request is still being written when it ends.
  const QString longPath(4 * 1024 * 1024, QLatin1Char('x'));
  EXPECT_EQ(reader.Open(FileSettings(longPath)), QStringLiteral("The data source reader cannot be started"));
}

// The wizard's lists come from a reader process too, with the same rights as the rows.
TEST_F(ReaderProcessTest, SheetsAreListedWithTheRightsOfTheUser)
{
  QString json;
  TReaderProcess reader(Launch(Nobody()), QStringLiteral("excel"));
  ASSERT_EQ(reader.Info(FileSettings(Path(QStringLiteral("public.xlsx")), QStringLiteral("excel")),
                        QStringLiteral("Sheets"), json),
            QString());
  EXPECT_EQ(json, QStringLiteral("{\"Sheets\":[\"Contacts$\",\"Notes$\"]}"));
  json.clear();
  EXPECT_EQ(reader.Info(FileSettings(Path(QStringLiteral("root-only.xlsx")), QStringLiteral("excel")),
                        QStringLiteral("Sheets"), json),
            AccessDenied);
  EXPECT_EQ(json, QString());
}

// A damaged workbook that makes the spreadsheet library itself misbehave (it reads past a buffer
// of its own while opening it) costs that one read: the reader process ends, the read reports an
// error, and the next read of the same reader starts a fresh process and succeeds.
TEST_F(ReaderProcessTest, AWorkbookThatBreaksTheLibraryCostsOnlyThatRead)
{
  const QString damaged = Path(QStringLiteral("damaged.xls"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANTI_FUZZ_SOURCE_DIR "/xls_fuzz/library-findings/"
                                         "freexl-open-iconv-overread.xls"),
                          damaged));
  ::chmod(QFile::encodeName(damaged).constData(), 0644);
  // In a sanitizer build the reader's report of the library's fault is expected; it goes to a file
  // here instead of into this test's output, where it would read like a fault of ours.
  ASSERT_TRUE(QDir(mFolder.path()).mkdir(QStringLiteral("reports")));
  ::chmod(QFile::encodeName(Path(QStringLiteral("reports"))).constData(), 0777);
  const QByteArray savedOptions = qgetenv("ASAN_OPTIONS");
  qputenv("ASAN_OPTIONS", savedOptions + ":log_path=" + QFile::encodeName(Path(QStringLiteral("reports/reader"))));
  TReaderProcess reader(Launch(Nobody()), QStringLiteral("excel"), 50);
  const TDatasourcePreview broken =
      TDatasourcePreview::Read(reader, FileSettings(damaged, QStringLiteral("excel")), 50);
  qputenv("ASAN_OPTIONS", savedOptions);
  EXPECT_NE(broken.Error, QString());
  EXPECT_TRUE(broken.Rows.isEmpty());
  const TDatasourcePreview next = TDatasourcePreview::Read(
      reader, FileSettings(Path(QStringLiteral("public.xlsx")), QStringLiteral("excel")), 50);
  EXPECT_EQ(next.Error, QString());
  EXPECT_EQ(next.Rows.size(), 3);
}

// The extra pass lives in the user's hive; the service reads it with that user's rights.
TEST_F(ReaderProcessTest, HiveIsReadWithTheUsersRights)
{
  const QString hivePath = Path(QStringLiteral("user.hive"));
  {
    TFileRegistryStore hive(hivePath, true, TRegistryAccess::eReadWrite);
    ASSERT_EQ(hive.WriteString(QStringLiteral("Software\\Corvanti\\Recognition Configuration Tool"),
                               QStringLiteral("ExtraPass"), QStringLiteral("protected-value")),
              QString());
  }
  QString value;
  EXPECT_EQ(TReaderProcess::ReadHiveString(
                Launch(0), hivePath, QStringLiteral("Software\\Corvanti\\Recognition Configuration Tool"),
                QStringLiteral("ExtraPass"), value),
            QString());
  EXPECT_EQ(value, QStringLiteral("protected-value"));
  // The hive is root's (mode 0600): another user's reader gets nothing from it.
  value.clear();
  EXPECT_NE(
      TReaderProcess::ReadHiveString(Launch(Nobody()), hivePath,
                                     QStringLiteral("Software\\Corvanti\\Recognition Configuration Tool"),
                                     QStringLiteral("ExtraPass"), value),
      QString());
  EXPECT_EQ(value, QString());
}

} // namespace
