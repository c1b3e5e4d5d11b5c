/*
 * Pictures the virtual keyboard alone, the keystrokes page alone and that page inside the wizard,
 * and checks that keys and chips are drawn where they can be seen. Each test makes its own window,
 * waits until it is exposed, grabs it and saves the picture to the folder ScreenshotFolder picks.
 * Colour counts catch an empty drawing, pixel counts a hidden key, and rectangle checks parts that
 * overlap or are cut off.
 */
#include "QtPrinters.h"
#include "ScreenshotSupport.h"

#include "scripts/wizard/ScriptWizardForm.h"
#include "scripts/wizard/VirtualKeyboardFrame.h"
#include "scripts/wizard/WizardStepScriptKeystrokesFrame.h"
#include "widgets/KeyPressPanel.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every idle key's face shows on the window: most of its area is the key's own dark body, not the
// light background.
void ExpectKeysVisible(const TVirtualKeyboardFrame& aFrame, const QImage& aPicture)
{
  for (const auto* key : aFrame.Keys()) {
    int dark = 0, total = 0;
    // The key's position in its parent is used directly as a pixel position in the picture. That
    // holds when the picture has one pixel per widget unit, which the caller's size check
    // confirms.
    const QRect area = key->geometry();
    // QRect's bottom and right are the last row and column inside the rectangle, so <= visits each
    // pixel once.
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x, ++total)
        dark += QColor(aPicture.pixel(x, y)).lightness() < 110 ? 1 : 0;
    // Whole-number form of dark / total > 0.6: a key of 1000 pixels needs more than 600 dark ones.
    // An empty rectangle fails too, as 0 is not greater than 0.
    EXPECT_GT(dark * 10, total * 6) << "key " << key->VirtualKey() << "/" << key->Modifier() << " at "
                                    << area.x() << "," << area.y();
  }
}

TEST(VirtualKeyboardScreenshotTest, BothLayoutsAreDrawn)
{
  QTemporaryDir fallback;
  ASSERT_TRUE(fallback.isValid());
  const QDir folder(ScreenshotFolder(fallback));

  QWidget window;
  window.setWindowTitle(QStringLiteral("Keyboard"));
  window.setStyleSheet(QString());
  // The extra 24 pixels leave a margin of 12 on each side of the keyboard, which the mouse can use
  // to rest off the keys.
  window.resize(TVirtualKeyboardFrame::KeyboardSize() + QSize(24, 24));
  auto* keyboard = new TVirtualKeyboardFrame(&window);
  keyboard->move(12, 12);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  for (const auto& [type, name] : {std::pair{eVirtualKeyboardTypeUnitedStates, "keyboard-united-states.png"},
                                   std::pair{eVirtualKeyboardTypeGermanT2, "keyboard-german-t2.png"}}) {
    // The enumerator serves as the combo box index, so the box must list the layouts in the order
    // of the enumeration.
    keyboard->ComboBox_KeyboardTypes->setCurrentIndex(type);
    // One key latched and the mouse over another, so all three faces are in the picture.
    keyboard->FindKey(0, 162)->SetClicked(true);
    QTest::mouseMove(keyboard->FindKey(65), QPoint(10, 10));
    // Gives the hover change time to be handled and painted before the grab.
    QTest::qWait(50);
    const QImage picture = keyboard->grab().toImage();
    ASSERT_TRUE(picture.save(folder.filePath(QString::fromLatin1(name))));
    EXPECT_EQ(picture.size(), TVirtualKeyboardFrame::KeyboardSize());
    EXPECT_GT(DistinctColours(picture), 40);
    // Releases the latched key and moves the mouse to (2, 2), outside the keyboard that starts at
    // (12, 12). The darkness check holds for idle keys only, so both have to happen before the
    // second grab.
    keyboard->FindKey(0, 162)->SetClicked(false);
    QTest::mouseMove(&window, QPoint(2, 2));
    QTest::qWait(20);
    const QImage idle = keyboard->grab().toImage();
    ExpectKeysVisible(*keyboard, idle);
  }
}

TEST(VirtualKeyboardScreenshotTest, KeystrokesPageIsDrawn)
{
  QTemporaryDir fallback;
  ASSERT_TRUE(fallback.isValid());
  const QDir folder(ScreenshotFolder(fallback));

  TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray fields(1);
  fields[0].FieldLabel = QStringLiteral("Company");
  TWizardStepScriptKeystrokesFrame page(nullptr, fields);
  page.Initialize();
  page.resize(780, 460);
  TCorvanti2014CommunicationReplicatorScriptRecord script;
  script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeFindApplication;
  // Mixes entries with and without text to get different chips. The seventh packs two codes into
  // one number, 160 * 256 + 162 = 41122, and "$(Mobile)" names a field that is not among those
  // given to the page.
  script.KeyStrokes = {{162, 70, {}},
                       {0, 184, QStringLiteral("250ms")},
                       {0, 185, QStringLiteral("$(Company)")},
                       {0, 9, {}},
                       {0, 193, QStringLiteral("#(Caller number)")},
                       {0, 185, QStringLiteral("$(Mobile)")},
                       {160 * 256 + 162, 83, {}},
                       {18, 115, {}},
                       {0, 13, {}}};
  page.SetScriptRecord(script);
  page.show();
  page.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  page.InitializeFocus();
  // Wait for the cursor to be on, so it is in the picture.
  for (int tick = 0; tick < 10 && !page.CursorVisible(); ++tick)
    QTest::qWait(100);
  // Taken even if the cursor did not come on within ten waits of 100 ms; none of the checks below
  // depends on it.
  const QImage picture = page.grab().toImage();
  ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("keystrokes-page.png"))));
  EXPECT_GT(DistinctColours(picture), 40);
  // The chips are drawn inside the group box, on more than one row at this width.
  const QList<QPoint>& positions = page.PressedKeySpacePositions();
  // There is a position before each chip and one after the last, so nine keystrokes give ten.
  ASSERT_EQ(positions.size(), script.KeyStrokes.size() + 1);
  EXPECT_GT(positions.last().y(), positions.first().y());
  // mapTo brings the image into the page's coordinates, the ones in which it is compared with the
  // group box and the keyboard.
  const QRect list(page.Image_PressedKeys->mapTo(&page, QPoint(0, 0)), page.Image_PressedKeys->size());
  EXPECT_TRUE(page.GroupBox_PressedKeys->geometry().contains(list));
  EXPECT_FALSE(list.intersects(page.VirtualKeyboardFrame()->geometry()));
  for (const auto* key : page.VirtualKeyboardExtraKeys())
    EXPECT_FALSE(key->geometry().intersects(page.GroupBox_PressedKeys->geometry()));
}

// Opens an existing script in the wizard, which has to land on the keystrokes page without a
// click, and checks that the page fits at the wizard's own size.
TEST(VirtualKeyboardScreenshotTest, KeystrokesPageFitsTheScriptWizard)
{
  QTemporaryDir fallback;
  ASSERT_TRUE(fallback.isValid());
  const QDir folder(ScreenshotFolder(fallback));

  TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray fields(1);
  fields[0].FieldLabel = QStringLiteral("Company");
  TCorvanti2014CommunicationReplicatorScriptRecord script;
  script.Name = QStringLiteral("Notepad");
  script.ScriptType = eCorvanti2014CommunicationReplicatorScriptTypeFindApplication;
  script.KeyStrokes = {{162, 78, {}}, {0, 193, QStringLiteral("#(Caller number)")}, {0, 13, {}}};
  TCorvantiConfiguration2014ScriptWizardForm wizard;
  wizard.PrepareUpdateScript(fields, script, true);
  wizard.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
  QTest::qWait(50);
  auto* page = qobject_cast<TWizardStepScriptKeystrokesFrame*>(wizard.VisibleFrame());
  ASSERT_NE(page, nullptr);
  const QImage picture = wizard.grab().toImage();
  ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("script-wizard-keystrokes.png"))));
  // Nothing of the page is cut off by the wizard's page area or hidden behind its buttons.
  const QRect pageArea(QPoint(0, 0), wizard.Panel_Main->size());
  // Maps a widget into Panel_Main's coordinates however deeply it is nested; mapTo requires
  // Panel_Main to be one of its ancestors.
  const auto inPageArea = [&](const QWidget* aWidget) {
    return pageArea.contains(QRect(aWidget->mapTo(wizard.Panel_Main, QPoint(0, 0)), aWidget->size()));
  };
  EXPECT_TRUE(inPageArea(page->VirtualKeyboardFrame()));
  for (const auto* key : page->VirtualKeyboardExtraKeys())
    EXPECT_TRUE(inPageArea(key));
  EXPECT_TRUE(inPageArea(page->GroupBox_PressedKeys));
  EXPECT_GE(page->Image_PressedKeys->height(), 2 * 24) << "room for two rows of chips at least";
  // Three keystrokes, so one position before each and one at the end.
  EXPECT_EQ(page->PressedKeySpacePositions().size(), 4);
}

} // namespace
