/*
 * Drives the pages of a recognition wizard one at a time, without the wizard around them, as shown
 * widgets that receive simulated clicks and keys. A test prepares what a page reads, either files
 * in a temporary folder or handlers that answer its questions, and then calls ShowPage. After that
 * it checks texts, positions and visibility, sends input, and reads the outcome from the page's
 * getters and from counters raised by its notifications. Handlers have to be bound before
 * ShowPage, because the tests expect a filled page when it returns. The options tests also replace
 * process-wide sources for the telephony settings and the region, which their fixture puts back
 * afterwards.
 */
#include "ModalDialogs.h"
#include "QtPrinters.h"

#include "phone/NumberModule.h"
#include "phone/RegionMaps.h"
#include "platform/test/RecordingProcessLauncher.h"
#include "wizard/recognition/WizardHelpPdfImage.h"
#include "wizard/recognition/WizardStepApplicationDataSourceFrame.h"
#include "wizard/recognition/WizardStepApplicationFrame.h"
#include "wizard/recognition/WizardStepDataSourceInformationFrame.h"
#include "wizard/recognition/WizardStepDataSourceOptionsFrame.h"
#include "wizard/recognition/WizardStepDataSourceTypeFrame.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The file is closed, and so flushed, when the local QFile goes out of scope, which lets a page
// read the full content straight afterwards. A failed open ends only this helper: the test is
// marked as failed but its body goes on.
void WriteFile(const QString& aPath, const QByteArray& aContent)
{
  QFile file(aPath);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(aContent);
}

// The type goes into the XML without escaping, so pass only text that is valid as element content.
QByteArray PresetXml(const QString& aType)
{
  return QStringLiteral("<application><datasource><id>Main</id><type>%1</type></datasource></application>")
      .arg(aType)
      .toUtf8();
}

// A page that has been shown the way the wizard shows it: events first, then Initialize.
template <typename TPage> void ShowPage(TPage& aPage)
{
  // The fixed size is set before the page lays itself out, so that geometry checks and screenshots
  // start from the same dimensions.
  aPage.resize(700, 480);
  aPage.Initialize();
  aPage.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&aPage));
  // Keyboard focus is only reported for a widget in the active window, so activation has to
  // succeed before InitializeFocus. Otherwise a later hasFocus check would fail even when the
  // right field was chosen.
  aPage.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&aPage));
  aPage.InitializeFocus();
}

// --- Application page -------------------------------------------------------------------------

class ApplicationPageTest : public ::testing::Test
{
protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with an unusable
  // folder.
  void SetUp() override { ASSERT_TRUE(mFolder.isValid()); }
  QString Folder() const { return mFolder.path(); }

  // GoogleTest builds a new fixture for each test, so each one starts with an empty folder. The
  // folder and its files are removed when the fixture is destroyed.
  QTemporaryDir mFolder;
};

TEST_F(ApplicationPageTest, NoPresetsLeavesOnlyTheCustomButton)
{
  // The folder is still empty here, so the list stays at zero items and only the custom choice
  // remains.
  TWizardStepApplicationFrame page(nullptr, Folder());
  ShowPage(page);
  EXPECT_EQ(0, page.ListView_Applications->count());
  EXPECT_TRUE(page.Button_CustomApplication->isVisible());
  EXPECT_EQ(QStringLiteral("Custom configuration"), page.Button_CustomApplication->text());
  EXPECT_EQ(QStringLiteral("Configure recognition and scripts manually"),
            page.Button_CustomApplication->description());
  EXPECT_EQ(QStringLiteral("Choose an application preset or configure a custom set"),
            page.Label_Header->text());
}

TEST_F(ApplicationPageTest, ListsPresetsSortedWithTheirIconsAndEachChoiceMovesOn)
{
  // The files are written out of alphabetical order, and this one in lower case, while the page is
  // expected to show Afas first and this preset as "Zendesk".
  WriteFile(QDir(Folder()).filePath(QStringLiteral("zendesk.xml")), PresetXml(QStringLiteral("zendesk")));
  WriteFile(QDir(Folder()).filePath(QStringLiteral("Afas.xml")), PresetXml(QStringLiteral("afas")));
  WriteFile(QDir(Folder()).filePath(QStringLiteral("old.xml")), PresetXml(QStringLiteral("afas")));
  // The entry "old" names old.xml without its extension. That preset is valid in itself, so its
  // absence from the list comes from this file: three XML files give two items.
  WriteFile(QDir(Folder()).filePath(QStringLiteral("deprecated.bak")), "# gone\nold\n");
  QImage red(64, 64, QImage::Format_ARGB32);
  red.fill(Qt::red);
  // The image's name differs from zendesk.xml in the case of its first letter, so the icon has to
  // be found despite that difference.
  ASSERT_TRUE(red.save(QDir(Folder()).filePath(QStringLiteral("Zendesk.png"))));

  TWizardStepApplicationFrame page(nullptr, Folder());
  int nextCalls = 0;
  page.OnCommandNext([&](bool aDone) {
    // The flag is expected to be false for each way of choosing on this page: click, Enter and the
    // custom button.
    EXPECT_FALSE(aDone);
    ++nextCalls;
  });
  ShowPage(page);
  ASSERT_EQ(2, page.ListView_Applications->count());
  EXPECT_EQ(QStringLiteral("Afas"), page.ListView_Applications->item(0)->text());
  EXPECT_EQ(QStringLiteral("Zendesk"), page.ListView_Applications->item(1)->text());
  const QImage icon = page.ListView_Applications->item(1)->icon().pixmap(64, 64).toImage();
  // The centre pixel is compared, away from the edges, where scaling or a border could change the
  // colour.
  EXPECT_EQ(QColor(Qt::red).rgb(), icon.pixelColor(32, 32).rgb());
  const QImage plain = page.ListView_Applications->item(0)->icon().pixmap(64, 64).toImage();
  // Afas has no image file, so its item gets an icon that is white in the centre instead of no
  // icon at all.
  EXPECT_EQ(QColor(Qt::white).rgb(), plain.pixelColor(32, 32).rgb());
  KeepScreenshot(&page, QStringLiteral("recognition-wizard-application"));

  // A click on an item moves on with that preset.
  page.ListView_Applications->setFocus();
  // visualItemRect answers in viewport coordinates, which is why the clicks below go to the
  // viewport and not to the list widget itself.
  const QRect zendesk = page.ListView_Applications->visualItemRect(page.ListView_Applications->item(1));
  QTest::mouseClick(page.ListView_Applications->viewport(), Qt::LeftButton, {}, zendesk.center());
  EXPECT_EQ(1, nextCalls);
  EXPECT_EQ(QStringLiteral("Zendesk"), page.SelectedApplication());

  // A click beside the items does nothing.
  const QPoint empty(page.ListView_Applications->viewport()->width() - 5,
                     page.ListView_Applications->viewport()->height() - 5);
  // Proves that the chosen point really lies beside the items. If a larger list covered it, the
  // next check would be testing a click on an item.
  ASSERT_EQ(nullptr, page.ListView_Applications->itemAt(empty));
  QTest::mouseClick(page.ListView_Applications->viewport(), Qt::LeftButton, {}, empty);
  EXPECT_EQ(1, nextCalls);

  // Enter on the focused item does the same.
  page.ListView_Applications->setCurrentRow(0);
  // The last choice was Zendesk, so reading Afas afterwards shows that the key press took the
  // current row and not the earlier selection.
  QTest::keyClick(page.ListView_Applications, Qt::Key_Return);
  EXPECT_EQ(2, nextCalls);
  EXPECT_EQ(QStringLiteral("Afas"), page.SelectedApplication());

  // The custom configuration chooses no preset.
  QTest::mouseClick(page.Button_CustomApplication, Qt::LeftButton);
  EXPECT_EQ(3, nextCalls);
  // The earlier choice, Afas, has to be cleared here. QString's comparison treats null and empty
  // as equal, so either passes.
  EXPECT_EQ(QString(), page.SelectedApplication());
}

// --- Application-datasource and information pages ---------------------------------------------

TEST(ApplicationDatasourcePageTest, OneButtonPerEntryFiftyEightPixelsEachAndAClickPicksIt)
{
  const QStringList ids = {QStringLiteral("Cloud"), QStringLiteral("On premise"), QStringLiteral("Database")};
  TWizardStepApplicationDataSourceFrame page(nullptr, QString());
  int nextCalls = 0;
  page.OnGetApplicationDatasourceCount([&] { return static_cast<int>(ids.size()); });
  // An index outside the list gets an empty string, so a page that asks too far does not run into
  // the bounds check of at().
  page.OnGetApplicationDatasourceId(
      [&](int aIndex) { return aIndex >= 0 && aIndex < ids.size() ? ids.at(aIndex) : QString(); });
  page.OnGetApplicationDatasourceDescription(
      [](const QString& aId) { return aId + QStringLiteral(" link"); });
  page.OnCommandNext([&](bool) { ++nextCalls; });
  ShowPage(page);

  EXPECT_EQ(QStringLiteral("Choose how you want to link to this application's recognition"),
            page.Label_Header->text());
  // Showing the page selects nothing by itself; it becomes ready only after the click further
  // down.
  EXPECT_FALSE(page.ReadyToProceed());
  // No handler names a help PDF in this test, so the image stays hidden.
  EXPECT_FALSE(page.Image_HelpPdf->isVisible());
  ASSERT_EQ(3, page.DatasourceButtons().size());
  // Three entries of 58 pixels make 174, so the panel is exactly as high as its buttons, with no
  // spacing or margin.
  EXPECT_EQ(174, page.Panel_Datasources->height());
  KeepScreenshot(&page, QStringLiteral("recognition-wizard-application-datasource"));
  for (int index = 0; index < 3; ++index) {
    QCommandLinkButton* button = page.DatasourceButtons().at(index);
    EXPECT_EQ(ids.at(index), button->text());
    EXPECT_EQ(ids.at(index) + QStringLiteral(" link"), button->description());
    // Buttons are stacked without gaps over the full panel width: index 2 starts at 116 and ends
    // where the panel does, at 174.
    EXPECT_EQ(QRect(0, index * 58, page.Panel_Datasources->width(), 58), button->geometry());
  }
  QTest::mouseClick(page.DatasourceButtons().at(1), Qt::LeftButton);
  EXPECT_EQ(1, nextCalls);
  EXPECT_EQ(QStringLiteral("On premise"), page.DatasourceId());
  EXPECT_TRUE(page.ReadyToProceed());
}

TEST(ApplicationDatasourcePageTest, HelpImageSitsAfterTheTitleAndOpensThePresetPdf)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  WriteFile(QDir(folder.path()).filePath(QStringLiteral("Exact.pdf")), "%PDF-1.4\n");
  // Declared outside the inner block so that it outlives the page, which holds a pointer to it,
  // and can still be read once the page is gone.
  TRecordingProcessLauncher launcher;
  {
    TWizardStepDataSourceInformationFrame page(nullptr, folder.path());
    // Has to be in place before the click, so that the command is recorded and no real viewer is
    // started.
    page.Image_HelpPdf->SetProcessLauncher(&launcher);
    page.OnGetApplicationDatasourceHelpPdf([] { return QStringLiteral("Exact.pdf"); });
    ShowPage(page);
    // Without a preset title the page is called "Page".
    EXPECT_EQ(QStringLiteral("Page"), page.Label_Header->text());
    // The header is changed while the page is visible, so the label and the image beside it have
    // to follow at once.
    page.SetPageHeader(QStringLiteral("Exact Online scripts"));
    page.SetPageSubHeader(QStringLiteral("These scripts open Exact Online"));
    EXPECT_EQ(QStringLiteral("These scripts open Exact Online"), page.Label_Subheader->text());
    ASSERT_TRUE(page.Image_HelpPdf->isVisible());
    KeepScreenshot(&page, QStringLiteral("recognition-wizard-information"));
    // The image starts 22 pixels after the title label's right edge. Since the title has just
    // grown from "Page" to a longer text, this also shows that the image moves along with it.
    EXPECT_EQ(page.Label_Header->x() + page.Label_Header->width() + 22, page.Image_HelpPdf->x());
    QTest::mouseClick(page.Image_HelpPdf, Qt::LeftButton);
  }
  // One inner list means exactly one command: the program first, then the full path built from the
  // preset folder and the bare file name that the handler returned.
  const QList<QStringList> expected{
      {QStringLiteral("xdg-open"), QDir(folder.path()).filePath(QStringLiteral("Exact.pdf"))}};
  EXPECT_EQ(expected, launcher.DetachedCommands());
}

// --- Type page --------------------------------------------------------------------------------

struct TConnector
{
  QString Identifier, Header;
  // Base sends a connector to the buttons and its absence to the list; Hidden keeps it out of
  // both.
  bool Base, Hidden;
};

// Kinds are mixed on purpose for the checks below: a position on the page is not a catalogue
// index. ODBC is button 1 but entry 3, and Zendesk is list row 1 but entry 4. The page therefore
// has to map a choice back to its identifier.
const QList<TConnector> Connectors = {
    {QStringLiteral("afas"), QStringLiteral("AFAS Profit"), false, false},
    {QStringLiteral("excel file"), QStringLiteral("Excel file"), true, false},
    {QStringLiteral("zendesk legacy"), QStringLiteral("Zendesk Legacy"), false, true},
    {QStringLiteral("odbc"), QStringLiteral("ODBC connection"), true, false},
    {QStringLiteral("zendesk"), QStringLiteral("Zendesk"), false, false},
    {QStringLiteral("csv/text file"), QStringLiteral("Text file"), true, false},
};

// Takes the common base class, so any step page can be given this catalogue. Call it before
// ShowPage.
void BindCatalogue(TWizardStepFrame& aPage)
{
  // Returns a copy, and for an unknown identifier a value-initialized connector with empty texts
  // and both flags false. The handlers below capture it by value because they run after this
  // function has returned.
  auto find = [](const QString& aIdentifier) {
    for (const TConnector& connector : Connectors)
      if (connector.Identifier == aIdentifier)
        return connector;
    return TConnector{};
  };
  aPage.OnGetDatasourceTypeCount([] { return static_cast<int>(Connectors.size()); });
  aPage.OnGetDatasourceTypeIdentifier([](int aIndex) {
    return aIndex >= 0 && aIndex < Connectors.size() ? Connectors.at(aIndex).Identifier : QString();
  });
  aPage.OnGetDatasourceTypeHeader([find](const QString& aId) { return find(aId).Header; });
  aPage.OnGetDatasourceTypeSubheader(
      [find](const QString& aId) { return QStringLiteral("Use ") + find(aId).Header; });
  aPage.OnGetDatasourceTypeBaseMethod([find](const QString& aId) { return find(aId).Base; });
  aPage.OnGetDatasourceTypeHiddenMethod([find](const QString& aId) { return find(aId).Hidden; });
}

TEST(DatasourceTypePageTest, GeneralMethodsAreButtonsOthersAListAndHiddenOnesNowhere)
{
  TWizardStepDataSourceTypeFrame page(nullptr);
  BindCatalogue(page);
  int nextCalls = 0;
  int stateChanges = 0;
  page.OnCommandNext([&](bool) { ++nextCalls; });
  page.OnStateChanged([&] { ++stateChanges; });
  ShowPage(page);

  ASSERT_EQ(3, page.BaseMethodButtons().size());
  EXPECT_EQ(QStringLiteral("Excel file"), page.BaseMethodButtons().at(0)->text());
  EXPECT_EQ(QStringLiteral("Use Excel file"), page.BaseMethodButtons().at(0)->description());
  EXPECT_EQ(QStringLiteral("ODBC connection"), page.BaseMethodButtons().at(1)->text());
  EXPECT_EQ(QStringLiteral("Text file"), page.BaseMethodButtons().at(2)->text());
  EXPECT_EQ(174, page.Panel_BaseMethods->height());
  // QRect::bottom() is top plus height minus one, so adding 1 gives the first row below the panel;
  // the other 4 are the gap before the label.
  EXPECT_EQ(page.Panel_BaseMethods->geometry().bottom() + 1 + 4, page.Label_ApplicationSpecific->y());
  EXPECT_EQ(page.Label_ApplicationSpecific->y() + 16, page.ListBox_ApplicationSpecific->y());
  // Of the three connectors that are not general methods, "Zendesk Legacy" is hidden, which leaves
  // two.
  ASSERT_EQ(2, page.ListBox_ApplicationSpecific->count());
  EXPECT_EQ(QStringLiteral("AFAS Profit"), page.ListBox_ApplicationSpecific->item(0)->text());
  EXPECT_EQ(QStringLiteral("Zendesk"), page.ListBox_ApplicationSpecific->item(1)->text());
  EXPECT_TRUE(page.ListBox_ApplicationSpecific->isVisible());
  EXPECT_FALSE(page.ReadyToProceed());
  KeepScreenshot(&page, QStringLiteral("recognition-wizard-type"));

  // A click in the list picks the connector of that header without moving on.
  const QRect zendesk =
      page.ListBox_ApplicationSpecific->visualItemRect(page.ListBox_ApplicationSpecific->item(1));
  QTest::mouseClick(page.ListBox_ApplicationSpecific->viewport(), Qt::LeftButton, {}, zendesk.center());
  EXPECT_EQ(QStringLiteral("zendesk"), page.SelectedDatasourceType());
  EXPECT_TRUE(page.ReadyToProceed());
  // Only that a change was reported matters here; how many notifications one click causes is left
  // open.
  EXPECT_GT(stateChanges, 0);
  EXPECT_EQ(0, nextCalls);

  // A double-click moves on.
  QTest::mouseDClick(page.ListBox_ApplicationSpecific->viewport(), Qt::LeftButton, {}, zendesk.center());
  // Processes events until the counter reaches 1 or five seconds pass, so the move may arrive
  // after the double-click call has returned. The button check below does not wait.
  QTRY_COMPARE_WITH_TIMEOUT(nextCalls, 1, 5000);

  // A general method's button moves on at once.
  QTest::mouseClick(page.BaseMethodButtons().at(1), Qt::LeftButton);
  EXPECT_EQ(2, nextCalls);
  EXPECT_EQ(QStringLiteral("odbc"), page.SelectedDatasourceType());
}

TEST(DatasourceTypePageTest, OutsideAWizardThereIsNothingToChoose)
{
  // No handlers are bound, so the page has to cope with unanswered questions: no buttons, a hidden
  // list and a page that is not ready.
  TWizardStepDataSourceTypeFrame page(nullptr);
  ShowPage(page);
  EXPECT_TRUE(page.BaseMethodButtons().isEmpty());
  EXPECT_FALSE(page.ListBox_ApplicationSpecific->isVisible());
  EXPECT_FALSE(page.ReadyToProceed());
}

// --- Options page -----------------------------------------------------------------------------

class OptionsPageTest : public ::testing::Test
{
protected:
  // Keeps the reader that is active before the test, since the tests replace it for the whole
  // process.
  void SetUp() override { mSavedReader = TNumberModule::TelephonyRegistryReader(); }
  void TearDown() override
  {
    // TearDown also runs after a failed assertion in the test body, so a replaced reader or region
    // source does not reach the next test.
    TNumberModule::SetTelephonyRegistryReader(mSavedReader);
    TWizardStepDataSourceOptionsFrame::SetUserGeoIdSource(nullptr);
  }
  static void SetTelephonyAreaCode(const QString& aAreaCode)
  {
    TTelephonyRegistryReader reader;
    reader.ReadInteger = [](const QString&, const QString&) { return std::optional<qint64>(); };
    // The area code is captured by value because the reader stays installed after this function
    // returns. Only the AreaCode value under a key ending in \Locations\Location1 is answered;
    // other requests count as absent. An empty area code is still returned as a present, empty
    // value.
    reader.ReadText = [aAreaCode](const QString& aKey, const QString& aName) -> std::optional<QString> {
      if (aKey.endsWith(QLatin1String("\\Locations\\Location1")) && aName == QLatin1String("AreaCode"))
        return aAreaCode;
      return std::nullopt;
    };
    TNumberModule::SetTelephonyRegistryReader(reader);
  }

  TTelephonyRegistryReader mSavedReader;
};

TEST_F(OptionsPageTest, ProposesThisComputersCodesAndADailySynchronization)
{
  struct TCase
  {
    QLocale::Territory Territory;
    QString AreaCode;
    QString ExpectedCountry;
    QString ExpectedArea;
  };
  // One leading zero is dropped from the area code: "020" becomes "20", and "0" becomes empty.
  // Antarctica yields no country code, which is the case where the user has to fill one in.
  const TCase cases[] = {
      {QLocale::Canada, QStringLiteral("020"), QStringLiteral("1"), QStringLiteral("20")},
      {QLocale::Netherlands, QStringLiteral("0"), QStringLiteral("31"), QString()},
      {QLocale::Antarctica, QString(), QString(), QString()},
  };
  for (const TCase& testCase : cases) {
    // Adds the territory to failure messages, as the same checks run for all three cases.
    SCOPED_TRACE(QLocale::territoryToString(testCase.Territory).toStdString());
    const int geoId = TRegionMaps::GeoIdFromTerritory(testCase.Territory);
    // Region and area code are set before the page is built, so that its proposals come from this
    // case and not from the computer running the test.
    TWizardStepDataSourceOptionsFrame::SetUserGeoIdSource([geoId] { return geoId; });
    SetTelephonyAreaCode(testCase.AreaCode);
    TWizardStepDataSourceOptionsFrame page(nullptr);
    int stateChanges = 0;
    page.OnStateChanged([&] { ++stateChanges; });
    ShowPage(page);
    EXPECT_EQ(testCase.ExpectedCountry, page.CountryCode());
    EXPECT_EQ(testCase.ExpectedArea, page.AreaCode());
    EXPECT_EQ(QStringLiteral("day"), page.Synchronization());
    EXPECT_EQ(QStringLiteral("Automatic synchronization every day"),
              page.ComboBox_Synchronization->currentText());
    // The required mark and readiness are opposites: an empty country code shows the mark and
    // blocks the page, while an empty area code, as in the Dutch case, blocks nothing.
    EXPECT_EQ(testCase.ExpectedCountry.isEmpty(), page.Label_CountryCodeRequired->isVisible());
    EXPECT_EQ(!testCase.ExpectedCountry.isEmpty(), page.ReadyToProceed());
    EXPECT_TRUE(page.Edit_AreaCode->hasFocus());
    // The country code keeps the screenshots of the three cases apart; for Antarctica the name
    // simply ends in the hyphen.
    KeepScreenshot(&page, QStringLiteral("recognition-wizard-options-") + testCase.ExpectedCountry);
    // Typing a code makes the page ready; only digits get in.
    page.Edit_CountryCode->setFocus();
    // Selecting everything makes the typed keys replace the proposal. Without it, "49" would be
    // added to a proposed "31" instead of standing alone.
    page.Edit_CountryCode->selectAll();
    QTest::keyClicks(page.Edit_CountryCode, QStringLiteral("4a-9"));
    EXPECT_EQ(QStringLiteral("49"), page.CountryCode());
    EXPECT_FALSE(page.Label_CountryCodeRequired->isVisible());
    EXPECT_TRUE(page.ReadyToProceed());
    EXPECT_GT(stateChanges, 0);
  }
}

TEST_F(OptionsPageTest, SynchronizationValuesRoundTripAndUnknownOnesBecomeDay)
{
  TWizardStepDataSourceOptionsFrame page(nullptr);
  ShowPage(page);
  ASSERT_EQ(4, page.ComboBox_Synchronization->count());
  // Each pair holds the value written and the value expected back. An empty value is kept and does
  // not become "day"; "month" is unknown, and "Hour" shows that matching is case-sensitive.
  const QList<QPair<QString, QString>> cases = {
      {QString(), QString()},
      {QStringLiteral("hour"), QStringLiteral("hour")},
      {QStringLiteral("week"), QStringLiteral("week")},
      {QStringLiteral("day"), QStringLiteral("day")},
      {QStringLiteral("month"), QStringLiteral("day")},
      {QStringLiteral("Hour"), QStringLiteral("day")},
  };
  for (const auto& [written, read] : cases) {
    // Starts each case from "week", so an unknown value that was merely ignored would read back as
    // "week" and fail instead of passing as "day".
    page.SetSynchronization(QStringLiteral("week"));
    page.SetSynchronization(written);
    EXPECT_EQ(read, page.Synchronization()) << written.toStdString();
  }
  // Index -1 clears the combo box's selection; the getter then still answers "day", not an empty
  // string.
  page.ComboBox_Synchronization->setCurrentIndex(-1);
  EXPECT_EQ(QStringLiteral("day"), page.Synchronization());
}

TEST_F(OptionsPageTest, TextsAreTranslated)
{
  TWizardStepDataSourceOptionsFrame page(nullptr);
  // The brackets show which part of a text went through translation, and the handler is bound
  // before the page is shown so that its first texts already use it.
  page.OnTranslate([](const QString& aText) { return QStringLiteral("[") + aText + QStringLiteral("]"); });
  ShowPage(page);
  EXPECT_EQ(QStringLiteral("[Enter the import number settings]"), page.Label_Header->text());
  EXPECT_EQ(QStringLiteral("[Database area code]"), page.Label_AreaCode->text());
  // The asterisk and space stand outside the brackets: they are added after translation, so
  // translators only get "Required field".
  EXPECT_EQ(QStringLiteral("* [Required field]"), page.Label_CountryCodeRequired->text());
  EXPECT_EQ(QStringLiteral("[Only synchronize manually]"), page.ComboBox_Synchronization->itemText(0));
}

} // namespace
