// Every connector settings page of the catalogue on a real X server: its visible controls lie on
// the page and apart from each other, with the state line below the inputs while a read runs.
// CORVANTI_SCREENSHOT_DIR keeps pictures of a few of them.
#include "datasources/CorvantiConfiguration2014DatasourcePool.h"
#include "ScreenshotSupport.h"

#include "QtPrinters.h"
#include "datasources/WizardStepDataSourceSettingsFrame.h"
#include "localization/CorvantiConfiguration2014Translator.h"

#include <QAbstractButton>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The size of the recognition wizard's page area.
const QSize PageSize(720, 520);

class SettingsPagesScreenshotTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mFolder = ScreenshotFolder(mFallback);
  }

  // Passed to ScreenshotFolder as the fallback. As a member it lasts as long as the test, and the
  // folder is deleted along with it.
  QTemporaryDir mFallback;
  QString mFolder;
  TCorvantiConfiguration2014DatasourcePool mPool;
};

// The parameter is a language id, handed to the translator as it stands.
class SettingsPagesTextTest : public SettingsPagesScreenshotTest, public ::testing::WithParamInterface<int>
{
};

// In English and in Dutch, no label or box caption of a page is cut off.
TEST_P(SettingsPagesTextTest, EveryCaptionFitsItsControl)
{
  // The pages call the translator by reference, so it is declared outside the loop and outlives
  // each of them.
  TCorvantiConfiguration2014Translator translator;
  translator.SetLanguageId(GetParam());
  for (int index = 0; index < mPool.DatasourceTypeCount(); ++index) {
    const QString identifier = mPool.GetDatasourceTypeIdentifier(index);
    // Created without a parent, so the pointer has to delete the page at the end of each pass.
    std::unique_ptr<TWizardStepDataSourceSettingsFrame> page(
        mPool.CreateWizardStepFrame(identifier, nullptr));
    // Has to come before Initialize, or the page could set up its captions without the translator.
    page->OnTranslate([&translator](const QString& aText) { return translator.Translate(aText); });
    page->Initialize();
    page->resize(PageSize);
    page->show();
    // Sizes are read only after the window is really on screen. If that fails the whole test ends,
    // and the remaining types go unchecked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    for (const QLabel* label : page->findChildren<QLabel*>()) {
      // A wrapped label may need more width than it has and still show all its text on several
      // lines, so the width rule does not apply to it.
      if (label->isHidden() || label->wordWrap() || label->text().isEmpty())
        continue;
      // The size hint is the room the text needs in the current font: a label 120 wide whose text
      // needs 140 is cut off and fails.
      EXPECT_LE(label->sizeHint().width(), label->width())
          << identifier.toStdString() << ": " << label->objectName().toStdString() << " \""
          << label->text().toStdString() << "\"";
    }
    // Check boxes and radio buttons derive from QAbstractButton too, so their captions are
    // measured here as well.
    for (const QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
      if (button->isHidden() || button->text().isEmpty())
        continue;
      EXPECT_LE(button->sizeHint().width(), button->width())
          << identifier.toStdString() << ": " << button->objectName().toStdString() << " \""
          << button->text().toStdString() << "\"";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, SettingsPagesTextTest, ::testing::Values(9, 19),
                         [](const ::testing::TestParamInfo<int>& aInfo) {
                           return aInfo.param == 19 ? std::string("Dutch") : std::string("English");
                         });

TEST_F(SettingsPagesScreenshotTest, EveryCataloguePageKeepsItsControlsOnThePageAndApart)
{
  const QSet<QString> pictures = {"activecampaign simple", "Zendesk", "zohocrm2 simple", "Lightspeed"};
  // These six types are passed over. A type added to the pool is checked by itself unless it is
  // listed here.
  const QSet<QString> others = {
      "excel", "csv/text file", "adodb", "outlook exporter", "exquise exporter", "perfectviewonline simple"};
  for (int index = 0; index < mPool.DatasourceTypeCount(); ++index) {
    const QString identifier = mPool.GetDatasourceTypeIdentifier(index);
    if (others.contains(identifier))
      continue;
    std::unique_ptr<TWizardStepDataSourceSettingsFrame> page(
        mPool.CreateWizardStepFrame(identifier, nullptr));
    // A page without a help document hides its help image. Any name brings the image into view, so
    // that its place is checked too.
    page->OnGetApplicationDatasourceHelpPdf([] { return QStringLiteral("help.pdf"); });
    page->Initialize();
    page->resize(PageSize);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    // No data callback is set, so no answer comes back through one and the state line stays up
    // while the page is measured.
    page->StartDataRequest();
    page->SecondTick();
    // Runs the event loop for a moment, so that pending layout and paint events are handled before
    // positions are read.
    QTest::qWait(30);

    QList<const QWidget*> controls;
    // Only direct children are compared, because a control inside a group box always lies within
    // its container and would count as an overlap.
    for (const QWidget* child : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (!child->isHidden())
        controls.append(child);
    const QRect area = page->rect();
    for (qsizetype i = 0; i < controls.size(); ++i) {
      const QRect one = GeometryIn(controls.at(i), page.get());
      EXPECT_TRUE(area.contains(one))
          << identifier.toStdString() << ": " << controls.at(i)->objectName().toStdString();
      // Starting at i + 1 compares each pair once and never a control with itself; four controls
      // give six pairs.
      for (qsizetype j = i + 1; j < controls.size(); ++j)
        EXPECT_FALSE(one.intersects(GeometryIn(controls.at(j), page.get())))
            << identifier.toStdString() << ": " << controls.at(i)->objectName().toStdString() << " / "
            << controls.at(j)->objectName().toStdString();
    }
    // The state line is below every input while it shows the check.
    for (const QWidget* control : controls) {
      if (control == page->Label_State || control == page->Label_Header || control == page->Image_HelpPdf)
        continue;
      // QRect::bottom is top + height - 1, so a control at 100 with height 20 ends at 119 and
      // passes with the state line at 120.
      EXPECT_LE(GeometryIn(control, page.get()).bottom(), page->Label_State->y())
          << identifier.toStdString() << ": " << control->objectName().toStdString();
    }

    if (pictures.contains(identifier)) {
      const QImage picture = page->grab().toImage();
      QString name = identifier;
      // "zohocrm2 simple" is saved as datasource-zohocrm2-simple.png.
      name.replace(QLatin1Char(' '), QLatin1Char('-'));
      ASSERT_TRUE(picture.save(
          QDir(mFolder).filePath(QStringLiteral("datasource-") + name + QStringLiteral(".png"))));
      // Guards against an empty picture, since a page that was never painted would show only a few
      // colours.
      EXPECT_GT(DistinctColours(picture), 20) << identifier.toStdString();
    }
  }
}

} // namespace
