// The floor of the start-up benchmark: a Qt Widgets program that shows one window, says so on
// its first paint and ends.
#include <QApplication>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

class TFloorWindow : public QWidget
{
protected:
  void paintEvent(QPaintEvent* aEvent) override
  {
    QWidget::paintEvent(aEvent);
    if (mReported)
      return;
    mReported = true;
    std::fputs("shown\n", stdout);
    std::fflush(stdout);
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
  }

private:
  bool mReported = false;
};

int main(int argc, char* argv[])
{
  QApplication application(argc, argv);
  TFloorWindow window;
  window.resize(384, 330);
  window.show();
  return QApplication::exec();
}
