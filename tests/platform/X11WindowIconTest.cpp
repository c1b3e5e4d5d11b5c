#include "QtPrinters.h"
#include "platform/DesktopAutomation.h"

#include <QIcon>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QPixmap Solid(int aSize, const QColor& aColor)
{
  QPixmap pixmap(aSize, aSize);
  pixmap.fill(aColor);
  return pixmap;
}

// A window of ours with an icon in two sizes, read back through the X11 backend from the X server.
TEST(X11WindowIconTest, TheNearestSizeOfTheWindowsIconIsRead)
{
  auto desktop = NewSystemDesktopAutomation();
  ASSERT_TRUE(desktop->HasDesktop()) << "needs the X server of xvfb-run";
  QWidget window;
  window.setWindowTitle(QStringLiteral("Icon probe"));
  QIcon icon;
  icon.addPixmap(Solid(16, QColor(255, 0, 0)));
  icon.addPixmap(Solid(48, QColor(0, 0, 255)));
  window.setWindowIcon(icon);
  window.resize(120, 80);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const auto handle = static_cast<TDesktopWindowHandle>(window.winId());

  const TDesktopWindowIcon small = desktop->WindowIcon(handle, 16);
  ASSERT_EQ(16, small.Width);
  ASSERT_EQ(16, small.Height);
  ASSERT_EQ(16 * 16, small.Argb.size());
  EXPECT_EQ(0xFFFF0000u, small.Argb.at(5));

  const TDesktopWindowIcon large = desktop->WindowIcon(handle, 40);
  EXPECT_EQ(48, large.Width);
  EXPECT_EQ(0xFF0000FFu, large.Argb.value(100));

  // A window without an icon, and no window at all, give none.
  QWidget plain;
  plain.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
  EXPECT_EQ(0, desktop->WindowIcon(static_cast<TDesktopWindowHandle>(plain.winId()), 16).Width);
  EXPECT_EQ(0, desktop->WindowIcon(0x7fffff01, 16).Width);
}

} // namespace
