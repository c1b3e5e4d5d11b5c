// The file and folder pages (Excel, text file, Exquise, PerfectView Online) and the Outlook page,
// driven as a user drives them: through their buttons and the real file dialog.
#include "ConnectorPageHarness.h"
#include "ModalDialogs.h"
#include "QtPrinters.h"

#include "datasources/connectors/WizardStepDataSourceSettingsExcelFrame.h"
#include "datasources/connectors/WizardStepDataSourceSettingsExquiseFrame.h"
#include "datasources/connectors/WizardStepDataSourceSettingsOutlookFrame.h"
#include "datasources/connectors/WizardStepDataSourceSettingsPerfectViewOnlineFrame.h"
#include "datasources/connectors/WizardStepDataSourceSettingsTextFileFrame.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using TSettings = TCorvanti2014CommunicationIdentifierValueRecordArray;

// Returns the full path, or an empty string when the file cannot be opened or not all bytes are
// accepted. The folder must already exist, since opening a file creates no directories. The file
// is closed when the function returns, so its content is complete before a page reads it.
QString WriteFile(const QTemporaryDir& aFolder, const QString& aName, const QByteArray& aContent)
{
  const QString path = aFolder.filePath(aName);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(aContent) != aContent.size())
    return {};
  return path;
}

// Gives each test an empty temporary folder and a parent widget for its pages. Members are
// destroyed in reverse order, so the harness goes first, then the owner with its child pages, and
// the folder last.
class FileConnectorPagesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Qt then shows its own file dialog built from widgets, which a test can fill in and close. A
    // native dialog of the desktop would be out of its reach.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    ASSERT_TRUE(mFolder.isValid());
    mOwner.resize(600, 500);
  }

  // Builds a page and makes mHarness record what it does. The harness is attached before
  // Initialize because a page may send a request from there, as the Outlook page does. A second
  // call in the same test replaces the harness, so its counters and lists start afresh, while the
  // earlier page stays a child of mOwner.
  template <typename TPage> TPage* MakePage(const QString& aHeader, const QString& aIdentifier)
  {
    auto* page = new TPage(&mOwner, aHeader, aIdentifier);
    mHarness = std::make_unique<TConnectorPageHarness>(page);
    page->Initialize();
    page->resize(600, 500);
    mOwner.show();
    return page;
  }

  QTemporaryDir mFolder;
  QWidget mOwner;
  std::unique_ptr<TConnectorPageHarness> mHarness;
};

// The service reports sheet names with a trailing dollar sign that the user should not see but
// that the settings must keep. The name shown therefore cannot be used as the stored value:
// choosing "Sheet1" has to store "Sheet1$".
TEST_F(FileConnectorPagesTest, ExcelSheetNamesLoseTheirDollarOnScreenOnly)
{
  const QString workbook = WriteFile(mFolder, QStringLiteral("contacts.xlsx"), "not read by the page");
  auto* page = MakePage<TWizardStepDataSourceSettingsExcelFrame>(QStringLiteral("Excel file"),
                                                                 QStringLiteral("excel"));
  EXPECT_EQ(page->Label_Header->text(),
            QStringLiteral("Choose the excel file containing the contact information"));
  EXPECT_EQ(page->Label_FileName->text(), QStringLiteral("No file selected"));
  EXPECT_TRUE(page->ComboBox_Sheets->isHidden());

  // The answer is prepared before the click, because the click opens the dialog and returns only
  // after it has closed.
  ChooseInNextFileDialog(workbook);
  QTest::mouseClick(page->Button_ChooseFile, Qt::LeftButton);
  EXPECT_EQ(mHarness->DatasourceClears, 1);
  EXPECT_EQ(page->Label_FileName->text(), workbook);
  ASSERT_EQ(mHarness->Requests.size(), 1u);
  EXPECT_EQ(mHarness->Requests[0].Kind, QStringLiteral("info"));
  EXPECT_EQ(mHarness->Requests[0].DatasourceType, QStringLiteral("excel"));
  EXPECT_EQ(mHarness->Requests[0].Resource, QStringLiteral("Sheets"));
  EXPECT_EQ(mHarness->Requests[0].Settings, TSettings({{QStringLiteral("File"), workbook}}));
  EXPECT_EQ(page->StateText(), QStringLiteral("Reading Excel file sheets"));
  // With no sheet list on screen the state text sits at a fixed height; once the list is shown it
  // moves below it, as checked further down.
  EXPECT_EQ(page->Label_State->y(), 75);
  EXPECT_FALSE(page->ReadyToProceed());

  // Four entries give three lines: the number 7 is skipped because it is not a string, and only
  // one dollar sign is removed, so "Costs$$" is shown as "Costs$".
  mHarness->AnswerInfo(QString(), QStringLiteral(R"({"Sheets":["Sheet1$","Data",7,"Costs$$"]})"));
  EXPECT_EQ(page->State(), eDataSourceSettingsFrameStateIdle);
  ASSERT_FALSE(page->ComboBox_Sheets->isHidden());
  ASSERT_EQ(page->ComboBox_Sheets->count(), 3);
  EXPECT_EQ(page->ComboBox_Sheets->itemText(0), QStringLiteral("Sheet1"));
  EXPECT_EQ(page->ComboBox_Sheets->itemText(1), QStringLiteral("Data"));
  EXPECT_EQ(page->ComboBox_Sheets->itemText(2), QStringLiteral("Costs$"));
  // No sheet is preselected, so the page stays unready until the user makes a choice.
  EXPECT_EQ(page->ComboBox_Sheets->currentIndex(), -1);
  EXPECT_FALSE(page->ReadyToProceed());

  // The count only has to grow, so a page that announces one selection more than once still
  // passes.
  const int changesBefore = mHarness->StateChanges;
  page->ComboBox_Sheets->setCurrentIndex(0);
  EXPECT_GT(mHarness->StateChanges, changesBefore);
  EXPECT_TRUE(page->ReadyToProceed());
  EXPECT_EQ(page->DatasourceSettings(), TSettings({{QStringLiteral("File"), workbook},
                                                   {QStringLiteral("Sheet"), QStringLiteral("Sheet1$")}}));

  // The data read shows "Checking file" just below the sheet list.
  page->FinishConfiguration();
  EXPECT_EQ(page->StateText(), QStringLiteral("Checking file"));
  // QRect::bottom() is the last row inside the rectangle, hence the 1 to get just below it,
  // followed by a gap of 4. A list at y 70 with height 24 has its bottom at 93 and puts the label
  // at 98.
  EXPECT_EQ(page->Label_State->y(), page->ComboBox_Sheets->geometry().bottom() + 1 + 4);
  KeepScreenshot(&mOwner, QStringLiteral("excel-page"));
  // An answer without fields or rows still counts as a successful read.
  mHarness->AnswerData(QString(), QStringLiteral(R"({"DatasourceFields":[],"DatasourceRows":[]})"));
  EXPECT_EQ(page->StateText(), QStringLiteral("File read successfully"));
}

// Loading stored settings takes the same route as choosing a file: the path is shown and the
// sheets are requested, without a dialog. The stored sheet can only be selected once the answer
// has arrived.
TEST_F(FileConnectorPagesTest, ExcelRemembersTheStoredSheetIgnoringCaseAndShowsFailures)
{
  auto* page = MakePage<TWizardStepDataSourceSettingsExcelFrame>(QStringLiteral("Excel file"),
                                                                 QStringLiteral("excel"));
  page->SetDatasourceSettings({{QStringLiteral("File"), QStringLiteral("/data/book.xls")},
                               {QStringLiteral("Sheet"), QStringLiteral("sheet1$")}});
  EXPECT_EQ(page->Label_FileName->text(), QStringLiteral("/data/book.xls"));
  ASSERT_EQ(mHarness->Requests.size(), 1u);
  EXPECT_EQ(mHarness->Requests[0].Resource, QStringLiteral("Sheets"));
  mHarness->AnswerInfo(QString(), QStringLiteral(R"({"Sheets":["Data","Sheet1$"]})"));
  EXPECT_EQ(page->ComboBox_Sheets->currentText(), QStringLiteral("Sheet1"));
  // The stored "sheet1$" is matched without regard to case, but the settings then hold the
  // spelling from the service, "Sheet1$".
  EXPECT_EQ(GetIdentifierValue(page->DatasourceSettings(), QStringLiteral("Sheet")).toString(),
            QStringLiteral("Sheet1$"));

  // A sheet list the service could not read: the reason, and no list to choose from.
  page->SetDatasourceSettings({{QStringLiteral("File"), QStringLiteral("/data/gone.xls")}});
  mHarness->AnswerInfo(QStringLiteral("File not found: /data/gone.xls"), QString());
  EXPECT_TRUE(page->ComboBox_Sheets->isHidden());
  EXPECT_EQ(page->StateText(), QStringLiteral("File not found: /data/gone.xls"));
  EXPECT_FALSE(page->ReadyToProceed());
  // After the failure the file is kept and the "Sheet" entry is absent altogether, rather than
  // present with an empty value. The sheet chosen for the earlier workbook must not leak into
  // these settings.
  EXPECT_EQ(page->DatasourceSettings(),
            TSettings({{QStringLiteral("File"), QStringLiteral("/data/gone.xls")}}));
}

// A chosen file or folder on a network share is refused on every page that checks.
TEST_F(FileConnectorPagesTest, FilesOnTheNetworkAreRefused)
{
  // The two files have the same name and content and differ only in their folder, so a refusal can
  // come only from the file system type.
  const QString local = WriteFile(mFolder, QStringLiteral("contacts.csv"), "Name;Phone\n");
  QDir(mFolder.path()).mkpath(QStringLiteral("share"));
  const QString shared = WriteFile(mFolder, QStringLiteral("share/contacts.csv"), "Name;Phone\n");
  const QString shareRoot = mFolder.filePath(QStringLiteral("share"));
  // The share folder stands for a CIFS mount; everything else is the real file system.
  const TFileSystemTypeProbe probe = [shareRoot](const QString& aPath) -> std::optional<std::uint64_t> {
    // The slash is part of the prefix so that a neighbour such as "share2" is not taken for the
    // share. The folder itself has no trailing slash and needs the separate comparison.
    if (aPath == shareRoot || aPath.startsWith(shareRoot + QLatin1Char('/')))
      return 0xFF534D42;
    return FileSystemTypeOfPath(aPath);
  };

  auto* page = MakePage<TWizardStepDataSourceSettingsTextFileFrame>(QStringLiteral("Text file"),
                                                                    QStringLiteral("csv/text file"));
  page->SetFileSystemTypeProbe(probe);
  EXPECT_EQ(page->Label_Header->text(),
            QStringLiteral("Choose the import file containing the contact information"));

  ChooseInNextFileDialog(local);
  QTest::mouseClick(page->Button_ChooseFile, Qt::LeftButton);
  EXPECT_EQ(page->Label_FileName->text(), local);
  EXPECT_TRUE(page->ReadyToProceed());
  // The accepted file adds one false to this list. The refused one below adds nothing, which is
  // why the same single entry is expected again there.
  EXPECT_EQ(mHarness->CommandNext, std::vector<bool>({false}));
  EXPECT_EQ(page->DatasourceSettings(), TSettings({{QStringLiteral("filename"), local}}));

  ChooseInNextFileDialog(shared);
  QTest::mouseClick(page->Button_ChooseFile, Qt::LeftButton);
  // A refused file still clears the datasource, and the path chosen before is dropped too. The
  // page therefore never goes on with the earlier local file while showing an error about the new
  // one.
  EXPECT_EQ(mHarness->DatasourceClears, 2);
  EXPECT_EQ(page->Label_FileName->text(), QString());
  EXPECT_EQ(page->StateText(), QStringLiteral("Unable to read files from the network"));
  EXPECT_EQ(page->Label_State->y(), 77);
  EXPECT_FALSE(page->ReadyToProceed());
  EXPECT_EQ(mHarness->CommandNext, std::vector<bool>({false}));
  KeepScreenshot(&mOwner, QStringLiteral("text-file-page-network"));

  // A cancelled dialog changes nothing.
  ChooseInNextFileDialog(QString());
  QTest::mouseClick(page->Button_ChooseFile, Qt::LeftButton);
  EXPECT_EQ(mHarness->DatasourceClears, 2);

  // This page gets a new harness, so the empty request list checked below concerns the Excel page
  // alone: a refused workbook must not be sent off for its sheet names. Unlike the text file page,
  // which blanks the file name, this one shows "No file selected" again.
  auto* excel = MakePage<TWizardStepDataSourceSettingsExcelFrame>(QStringLiteral("Excel file"),
                                                                  QStringLiteral("excel"));
  excel->SetFileSystemTypeProbe(probe);
  ChooseInNextFileDialog(shared);
  QTest::mouseClick(excel->Button_ChooseFile, Qt::LeftButton);
  EXPECT_EQ(excel->Label_FileName->text(), QStringLiteral("No file selected"));
  EXPECT_EQ(excel->StateText(), QStringLiteral("Unable to read files from the network"));
  EXPECT_EQ(excel->Label_State->y(), 82);
  EXPECT_TRUE(mHarness->Requests.empty());
  EXPECT_FALSE(excel->ReadyToProceed());
}

TEST_F(FileConnectorPagesTest, TextFileReadShowsCheckingFile)
{
  auto* page = MakePage<TWizardStepDataSourceSettingsTextFileFrame>(QStringLiteral("Text file"),
                                                                    QStringLiteral("csv/text file"));
  page->SetDatasourceSettings({{QStringLiteral("filename"), QStringLiteral("/data/contacts.csv")}});
  EXPECT_EQ(page->Label_FileName->text(), QStringLiteral("/data/contacts.csv"));
  // The result is false because the configuration is not finished yet: the call only sends the
  // data request, and the page has to wait for the answer.
  EXPECT_FALSE(page->FinishConfiguration());
  ASSERT_EQ(mHarness->Requests.size(), 1u);
  EXPECT_EQ(mHarness->Requests[0].Kind, QStringLiteral("data"));
  EXPECT_EQ(mHarness->Requests[0].RowCount, 50);
  EXPECT_EQ(page->StateText(), QStringLiteral("Checking file"));
  EXPECT_EQ(page->Label_State->y(), 75);
  // Each tick while waiting changes the text to show progress; the first one adds a single dot.
  page->SecondTick();
  EXPECT_EQ(page->StateText(), QStringLiteral("Checking file."));
  mHarness->AnswerData(
      QString(),
      QStringLiteral(R"({"DatasourceFields":[{"FieldLabel":"Name"}],"DatasourceRows":[["Anna"]]})"));
  EXPECT_EQ(page->StateText(), QStringLiteral("File read successfully"));
  // The one entry comes from the successful answer. Neither loading the stored path nor sending
  // the request has added anything.
  EXPECT_EQ(mHarness->CommandNext, std::vector<bool>({true}));
}

// Exquise is configured with a folder instead of a file, and the path is passed on under
// "ExquiseFolder". Choosing the folder makes the page ready, and after FinishConfiguration exactly
// one request has been sent in total.
TEST_F(FileConnectorPagesTest, ExquiseFolderChosenInTheFolderDialogStartsTheRead)
{
  auto* page = MakePage<TWizardStepDataSourceSettingsExquiseFrame>(QStringLiteral("Exquise"),
                                                                   QStringLiteral("exquise exporter"));
  EXPECT_EQ(page->Label_Header->text(), QStringLiteral("Configure the Exquise connection"));
  EXPECT_EQ(page->Label_Location->text(), QStringLiteral("No location selected"));
  EXPECT_FALSE(page->ReadyToProceed());
  ChooseInNextFileDialog(mFolder.path());
  QTest::mouseClick(page->Button_ChooseLocation, Qt::LeftButton);
  EXPECT_EQ(page->Label_Location->text(), mFolder.path());
  EXPECT_EQ(mHarness->DatasourceClears, 1);
  EXPECT_EQ(mHarness->CommandNext, std::vector<bool>({false}));
  EXPECT_TRUE(page->ReadyToProceed());
  page->FinishConfiguration();
  EXPECT_EQ(page->StateText(), QStringLiteral("Checking Exquise"));
  ASSERT_EQ(mHarness->Requests.size(), 1u);
  EXPECT_EQ(mHarness->Requests[0].Settings, TSettings({{QStringLiteral("ExquiseFolder"), mFolder.path()}}));
}

// One credentials file and what the page should make of it. Name becomes part of the test name, so
// GoogleTest accepts only letters, digits and underscores in it. Message is compared only for an
// invalid file that exists.
struct TCredentialsCase
{
  const char* Name;
  const char* Content; // nullptr: the file does not exist
  bool Valid;
  const char* Message;
};

// GoogleTest finds this function through the namespace of its argument, so it must stay in the
// same namespace as the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const TCredentialsCase& aCase, std::ostream* aStream)
{
  *aStream << aCase.Name;
}

class PerfectViewCredentialsTest : public FileConnectorPagesTest,
                                   public ::testing::WithParamInterface<TCredentialsCase>
{
};

// The file reaches the page in two ways: an existing one is chosen in the dialog, while a missing
// one can only come from stored settings. In the second case the stored "old" key must not make
// the page ready, because credentials count only when read from the file.
TEST_P(PerfectViewCredentialsTest, CredentialsComeFromTheFileOnly)
{
  const TCredentialsCase& testCase = GetParam();
  const QString path = mFolder.filePath(QStringLiteral("credentials.xml"));
  if (testCase.Content != nullptr) {
    ASSERT_FALSE(WriteFile(mFolder, QStringLiteral("credentials.xml"), testCase.Content).isEmpty());
  }
  auto* page = MakePage<TWizardStepDataSourceSettingsPerfectViewOnlineFrame>(
      QStringLiteral("PerfectView Online"), QStringLiteral("perfectviewonline simple"));
  if (testCase.Content != nullptr) {
    ChooseInNextFileDialog(path);
    QTest::mouseClick(page->Button_ChooseFile, Qt::LeftButton);
    EXPECT_EQ(mHarness->DatasourceClears, 1);
    // The path is shown even when the content turns out to be invalid, so the user can see which
    // file the message is about.
    EXPECT_EQ(page->Label_FileName->text(), path);
  } else {
    // A stored file that has gone since.
    page->SetDatasourceSettings(
        {{QStringLiteral("filename"), path}, {QStringLiteral("apikey"), QStringLiteral("old")}});
  }
  EXPECT_EQ(page->ReadyToProceed(), testCase.Valid);
  if (testCase.Valid) {
    EXPECT_EQ(mHarness->CommandNext, std::vector<bool>({false}));
    EXPECT_EQ(page->DatasourceSettings(), TSettings({{QStringLiteral("filename"), path},
                                                     {QStringLiteral("apikey"), QStringLiteral("K-123")},
                                                     {QStringLiteral("databaseid"), QStringLiteral("db 9")},
                                                     {QStringLiteral("userid"), QStringLiteral("u7")}}));
  } else {
    // An unusable file must not trigger the step that a complete one does, where a single false is
    // recorded.
    EXPECT_TRUE(mHarness->CommandNext.empty());
    if (testCase.Content != nullptr) {
      EXPECT_EQ(page->StateText(), QString::fromUtf8(testCase.Message));
      EXPECT_EQ(page->Label_State->y(), 75);
    }
  }
}

// The invalid files each break one condition: a missing UserId, a root element other than
// Credentials, and text that is not XML at all. The function at the end names the tests after the
// case, so a failure reads ".../without_user_id" instead of an index.
INSTANTIATE_TEST_SUITE_P(
    Files, PerfectViewCredentialsTest,
    ::testing::Values(
        TCredentialsCase{
            "complete",
            "<?xml version=\"1.0\"?><Credentials><ApiKey>K-123</ApiKey><DatabaseId>db 9</DatabaseId>"
            "<UserId>u7</UserId></Credentials>",
            true, ""},
        TCredentialsCase{"without_user_id",
                         "<Credentials><ApiKey>K-123</ApiKey><DatabaseId>db 9</DatabaseId></Credentials>",
                         false, "Selected file is not a valid PerfectView Online xml file"},
        TCredentialsCase{"other_root",
                         "<Login><ApiKey>K</ApiKey><DatabaseId>D</DatabaseId><UserId>U</UserId></Login>",
                         false, "Selected file is not a valid PerfectView Online xml file"},
        TCredentialsCase{"not_xml", "ApiKey=K", false,
                         "Selected file is not a valid PerfectView Online xml file"},
        TCredentialsCase{"missing_file", nullptr, false, ""}),
    [](const ::testing::TestParamInfo<TCredentialsCase>& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(FileConnectorPagesTest, PerfectViewStoredCredentialsAreReadAgainFromTheFile)
{
  const QString path =
      WriteFile(mFolder, QStringLiteral("pv.xml"),
                "<Credentials><ApiKey>fresh</ApiKey><DatabaseId>d</DatabaseId><UserId>u</UserId>"
                "</Credentials>");
  auto* page = MakePage<TWizardStepDataSourceSettingsPerfectViewOnlineFrame>(
      QStringLiteral("PerfectView Online"), QStringLiteral("perfectviewonline simple"));
  page->SetDatasourceSettings({{QStringLiteral("filename"), path},
                               {QStringLiteral("apikey"), QStringLiteral("stale")},
                               {QStringLiteral("databaseid"), QStringLiteral("stale")},
                               {QStringLiteral("userid"), QStringLiteral("stale")}});
  // The value "stale" was stored and "fresh" is in the file, so this shows that loading settings
  // reads the file again and lets its content win over the stored copies.
  EXPECT_EQ(GetIdentifierValue(page->DatasourceSettings(), QStringLiteral("apikey")).toString(),
            QStringLiteral("fresh"));
  page->FinishConfiguration();
  EXPECT_EQ(page->StateText(), QStringLiteral("Checking PerfectView Online"));
}

// The page asks for the address books as soon as it is initialized, and until the answer arrives
// it is not ready and has no settings. Lines are then checked by default when their book holds
// contacts: "Contacts" with 12 is, "Suppliers" with 0 is not.
TEST_F(FileConnectorPagesTest, OutlookListsAddressBooksAndWritesTheCheckedOnes)
{
  auto* page = MakePage<TWizardStepDataSourceSettingsOutlookFrame>(QStringLiteral("Outlook"),
                                                                   QStringLiteral("outlook exporter"));
  ASSERT_EQ(mHarness->Requests.size(), 1u);
  EXPECT_EQ(mHarness->Requests[0].Resource, QStringLiteral("AddressBooks"));
  EXPECT_EQ(page->StateText(), QStringLiteral("Retrieving address book information"));
  EXPECT_FALSE(page->ReadyToProceed());
  EXPECT_TRUE(page->DatasourceSettings().isEmpty());

  mHarness->AnswerInfo(QString(), QStringLiteral(R"({"Result":[
      {"EntryId":"AA01","Name":"Contacts","Count":12},
      {"EntryId":"BB02","Name":"Suppliers","Count":0},
      {"EntryId":"CC03","Name":"Old"}]})"));
  ASSERT_FALSE(page->ListView_AddressBooksSettings->isHidden());
  EXPECT_EQ(page->StateText(), QString());
  auto* list = page->ListView_AddressBooksSettings;
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("# Contacts"));
  EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("12"));
  EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked);
  EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Unchecked);
  // An entry without a "Count" is listed as 0 and starts unchecked, which is why only "AA01"
  // appears in the settings below.
  EXPECT_EQ(list->topLevelItem(2)->text(1), QStringLiteral("0"));
  EXPECT_EQ(list->columnWidth(0), 400);
  EXPECT_TRUE(page->ReadyToProceed());
  EXPECT_EQ(page->DatasourceSettings(),
            TSettings({{QStringLiteral("AddressBookEntryIdsDelimited"), QStringLiteral("AA01")}}));

  // Stored ids check exactly their lines, ignoring case.
  page->SetDatasourceSettings(
      {{QStringLiteral("AddressBookEntryIdsDelimited"), QStringLiteral("cc03\tbb02")}});
  // The ids are joined with tabs in the order of the list and in the service's spelling, so the
  // stored "cc03\tbb02" comes back as "BB02\tCC03". "AA01" loses its default check because stored
  // ids replace the defaults.
  EXPECT_EQ(page->DatasourceSettings(),
            TSettings({{QStringLiteral("AddressBookEntryIdsDelimited"), QStringLiteral("BB02\tCC03")}}));
  KeepScreenshot(&mOwner, QStringLiteral("outlook-page"));

  // No line checked: still ready, with an empty list of ids.
  list->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
  list->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
  // Readiness depends on having received a list, not on a line being checked. The settings entry
  // stays present with an empty value.
  EXPECT_TRUE(page->ReadyToProceed());
  EXPECT_EQ(page->DatasourceSettings(),
            TSettings({{QStringLiteral("AddressBookEntryIdsDelimited"), QString()}}));
}

TEST_F(FileConnectorPagesTest, OutlookShowsWhyTheAddressBooksCannotBeRead)
{
  auto* page = MakePage<TWizardStepDataSourceSettingsOutlookFrame>(QStringLiteral("Outlook"),
                                                                   QStringLiteral("outlook exporter"));
  // Stored before the list arrives, as when a recognition is edited: applied when it comes.
  page->SetDatasourceSettings({{QStringLiteral("AddressBookEntryIdsDelimited"), QStringLiteral("BB02")}});
  mHarness->AnswerInfo(QString(), QStringLiteral(R"({"Result":[{"EntryId":"AA01","Name":"A","Count":3},
      {"EntryId":"BB02","Name":"B","Count":0}]})"));
  // The counts are chosen so that the defaults would give the opposite result, "AA01" with 3
  // contacts checked and "BB02" with none unchecked. Only the remembered setting can produce
  // "BB02" alone.
  EXPECT_EQ(page->DatasourceSettings(),
            TSettings({{QStringLiteral("AddressBookEntryIdsDelimited"), QStringLiteral("BB02")}}));

  // Initializing again asks for the list once more, and a failure must then hide the list left
  // from the first answer and take back readiness.
  page->Initialize();
  mHarness->AnswerInfo(QStringLiteral("Outlook is not available on this computer"), QString());
  EXPECT_TRUE(page->ListView_AddressBooksSettings->isHidden());
  EXPECT_EQ(page->StateText(), QStringLiteral("Outlook is not available on this computer"));
  EXPECT_EQ(page->Label_State->y(), 55);
  EXPECT_FALSE(page->ReadyToProceed());
  EXPECT_EQ(page->State(), eDataSourceSettingsFrameStateIdle);

  // An unreadable answer: no list, no message, no endless waiting text.
  page->Initialize();
  // "Result" is a string here where an array is expected, although the JSON itself is well formed.
  mHarness->AnswerInfo(QString(), QStringLiteral(R"({"Result":"nothing"})"));
  EXPECT_TRUE(page->ListView_AddressBooksSettings->isHidden());
  EXPECT_EQ(page->StateText(), QString());
  // A tick adds dots to a waiting text, so an empty text after it shows that the page has really
  // stopped waiting.
  page->SecondTick();
  EXPECT_EQ(page->StateText(), QString());
}

} // namespace
