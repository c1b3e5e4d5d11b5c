/*
 * Starts the probe program and learns what its window received by reading the log file it writes.
 * Nothing is cached: each query opens and parses the file again, so results grow while the probe
 * runs, and a log that cannot be opened counts as empty.
 */
#include "XKeyProbeProcess.h"

#include "ChildDiesWithTest.h"

#include <QFile>

TXKeyProbeProcess::TXKeyProbeProcess(const QString& aProgram, const QString& aTitle, const QString& aLogPath)
    : mLogPath(aLogPath)
{
  mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  ChildDiesWithTest(mProcess);
  mProcess.start(aProgram, {aTitle, aLogPath});
}

TXKeyProbeProcess::~TXKeyProbeProcess()
{
  mProcess.terminate();
  // Three seconds for a normal exit, then a kill; the last wait collects the process.
  if (!mProcess.waitForFinished(3000))
    mProcess.kill();
  mProcess.waitForFinished(1000);
}

bool TXKeyProbeProcess::WaitReady() const
{
  return WaitFor([this] { return !Lines(QStringLiteral("ready")).isEmpty(); });
}

quint64 TXKeyProbeProcess::Window() const
{
  // Without a ready line value(0) is an empty string, which converts to 0.
  return Lines(QStringLiteral("ready")).value(0).toULongLong();
}

QStringList TXKeyProbeProcess::Lines(const QString& aKind) const
{
  QFile file(mLogPath);
  QStringList found;
  if (!file.open(QIODevice::ReadOnly))
    return found;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QString text = QString::fromUtf8(line);
    // A line of just the kind gives an empty entry, so it still counts. The space in the second
    // test keeps longer words with the same beginning out.
    if (text == aKind)
      found += QString();
    else if (text.startsWith(aKind + QLatin1Char(' ')))
      found += text.mid(aKind.size() + 1);
  }
  return found;
}

QString TXKeyProbeProcess::TypedText() const
{
  QString typed;
  for (const QString& press : Lines(QStringLiteral("press"))) {
    // "a 0 a" splits at 1 and 3 into name "a", hexadecimal state 0 and text "a". The text is
    // everything after the second space, so a typed space survives.
    const qsizetype nameEnd = press.indexOf(QLatin1Char(' '));
    const qsizetype stateEnd = press.indexOf(QLatin1Char(' '), nameEnd + 1);
    const uint state = press.mid(nameEnd + 1, stateEnd - nameEnd - 1).toUInt(nullptr, 16);
    // X modifier state bits: 4 Control, 8 Mod1 (Alt).
    if ((state & (4 | 8)) == 0)
      typed += press.mid(stateEnd + 1);
  }
  return typed;
}

QStringList TXKeyProbeProcess::KeyEvents() const
{
  QStringList events;
  QFile file(mLogPath);
  if (!file.open(QIODevice::ReadOnly))
    return events;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() >= 2 && (parts.at(0) == "press" || parts.at(0) == "release"))
      events += QString::fromUtf8(parts.at(0) + ' ' + parts.at(1));
  }
  return events;
}
