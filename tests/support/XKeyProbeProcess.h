#pragma once

// The small X client of the desktop tests (screenpop_x_probe): one window with a title that
// writes down, line by line, what it receives ("ready WINDOW", "focus", "press NAME STATE TEXT",
// "release NAME ..."). Ended with its test.

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

class TXKeyProbeProcess
{
public:
  TXKeyProbeProcess(const QString& aProgram, const QString& aTitle, const QString& aLogPath);
  ~TXKeyProbeProcess();
  TXKeyProbeProcess(const TXKeyProbeProcess&) = delete;
  TXKeyProbeProcess& operator=(const TXKeyProbeProcess&) = delete;

  bool WaitReady() const;
  qint64 ProcessId() const { return mProcess.processId(); }
  // The X window id the probe announced, 0 before it is ready.
  quint64 Window() const;

  // The text after "aKind " of every line of that kind, in order.
  QStringList Lines(const QString& aKind) const;
  // The characters typed: presses without Ctrl or Alt held.
  QString TypedText() const;
  // "press NAME"/"release NAME" in order, without state and text.
  QStringList KeyEvents() const;

  template <typename TCondition> static bool WaitFor(TCondition aCondition, int aTimeoutMs = 5000)
  {
    QElapsedTimer timer;
    timer.start();
    while (!aCondition()) {
      if (timer.elapsed() > aTimeoutMs)
        return false;
      QThread::msleep(20);
    }
    return true;
  }

private:
  QString mLogPath;
  QProcess mProcess;
};
