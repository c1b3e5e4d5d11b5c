/*
 * Checks how a panel asks its owner for pictures and passes on input. The panel requests a picture
 * per combination of mouse-over and selected, keeps it, and asks again only after a reset. The
 * fixture logs each request and fills the picture with a colour per state, so one pixel tells
 * which picture is on screen. The second test uses simulated clicks and keys and compares the
 * order in which the handlers run.
 */
#include "widgets/PanelEx.h"
#include "QtPrinters.h"

#include <QApplication>
#include <QPainter>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Records each picture request and paints the state in a colour of its own.
struct TPanelExFixture : ::testing::Test
{
  TPanelExFixture()
  {
    mPanel.resize(30, 20);
    mPanel.OnPaint([this](TPanelEx*, QPixmap& aPicture, bool aMouseOver, bool aSelected) {
      // Gives entries such as "30x20:over/selected", with "-" when the mouse is not over the
      // panel.
      mRequests << QStringLiteral("%1x%2:%3%4")
                       .arg(aPicture.width())
                       .arg(aPicture.height())
                       .arg(aMouseOver ? QStringLiteral("over") : QStringLiteral("-"))
                       .arg(aSelected ? QStringLiteral("/selected") : QString());
      aPicture.fill(aSelected ? Qt::blue : (aMouseOver ? Qt::green : Qt::red));
    });
  }

  // Grabbing renders the widget at once, which triggers any picture request that is due. One pixel
  // is enough because the whole picture has one colour.
  QColor Shown() { return mPanel.grab().toImage().pixelColor(2, 2); }

  TPanelEx mPanel;
  QStringList mRequests;
};

TEST_F(TPanelExFixture, PaintsEachStateOnceUntilReset)
{
  EXPECT_EQ(QColor(Qt::red), Shown());
  // The second look must come from the kept picture; the request list below would otherwise hold a
  // fourth entry.
  EXPECT_EQ(QColor(Qt::red), Shown());
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  // sendEvent delivers directly, so the state has changed when it returns and no real pointer is
  // needed.
  QApplication::sendEvent(&mPanel, &enter);
  EXPECT_TRUE(mPanel.MouseOver());
  EXPECT_EQ(QColor(Qt::green), Shown());
  QFocusEvent focusIn(QEvent::FocusIn);
  QApplication::sendEvent(&mPanel, &focusIn);
  EXPECT_TRUE(mPanel.Selected());
  EXPECT_EQ(QColor(Qt::blue), Shown()); // selected wins over mouse-over
  QFocusEvent focusOut(QEvent::FocusOut);
  QApplication::sendEvent(&mPanel, &focusOut);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&mPanel, &leave);
  // Back in the first state, the panel reuses its first picture.
  EXPECT_EQ(QColor(Qt::red), Shown());
  EXPECT_EQ(QStringList({QStringLiteral("30x20:-"), QStringLiteral("30x20:over"),
                         QStringLiteral("30x20:over/selected")}),
            mRequests);

  // A new size keeps the old pictures until they are dropped.
  mPanel.resize(40, 24);
  Shown();
  EXPECT_EQ(3, mRequests.size());
  mPanel.ResetBitmaps();
  Shown();
  // value(3) gives an empty string when the fourth request is missing, so the check fails without
  // an out-of-range access.
  EXPECT_EQ(QStringLiteral("40x24:-"), mRequests.value(3));
}

TEST_F(TPanelExFixture, ClickMouseButtonsAndKeysReachTheOwner)
{
  QStringList seen;
  mPanel.OnClick([&seen](TPanelEx*) { seen << QStringLiteral("click"); });
  mPanel.OnKeyPress([&seen](TPanelEx*, QChar aKey) { seen << QString(aKey); });
  mPanel.OnMouseDown([&seen](TPanelEx*, Qt::MouseButton aButton) {
    seen << QStringLiteral("down %1").arg(static_cast<int>(aButton));
  });
  mPanel.OnMouseUp([&seen](TPanelEx*, Qt::MouseButton aButton) {
    seen << QStringLiteral("up %1").arg(static_cast<int>(aButton));
  });
  // The panel outlives this body.
  const auto unbind = qScopeGuard([this] {
    // The handlers refer to the local list, which no longer exists when the fixture destroys the
    // panel.
    mPanel.OnClick(nullptr);
    mPanel.OnKeyPress(nullptr);
    mPanel.OnMouseDown(nullptr);
    mPanel.OnMouseUp(nullptr);
  });
  mPanel.show();
  QTest::mouseClick(&mPanel, Qt::LeftButton);
  // Released outside the panel: the button comes up, but it was no click.
  QTest::mousePress(&mPanel, Qt::LeftButton);
  // The release is at x = 35 on a panel 30 wide, so "up 1" follows without "click".
  QTest::mouseRelease(&mPanel, Qt::LeftButton, {}, QPoint(mPanel.width() + 5, 2));
  // The right button has value 2 and gives down and up, but no click.
  QTest::mouseClick(&mPanel, Qt::RightButton);
  QTest::keyClick(&mPanel, Qt::Key_A);
  QTest::keyClick(&mPanel, Qt::Key_Return);
  const QStringList expected = {QStringLiteral("down 1"), QStringLiteral("up 1"), QStringLiteral("click"),
                                QStringLiteral("down 1"), QStringLiteral("up 1"), QStringLiteral("down 2"),
                                QStringLiteral("up 2"),   QStringLiteral("a"),    QStringLiteral("\r")};
  EXPECT_EQ(expected, seen);
}

} // namespace
