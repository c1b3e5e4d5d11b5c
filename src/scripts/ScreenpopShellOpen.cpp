/*
 * Turns a target text into one process start, then holds the caller until that process shows a
 * window, ends or takes too long. Open tests the target in a fixed order: address, existing path,
 * bare program name. Each outcome settles a program and its arguments. Only directly started
 * programs receive the split parameters; the opener gets the target as its one argument.
 */
#include "scripts/ScreenpopShellOpen.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

constexpr int FirstWindowTimeoutMs = 10000;
constexpr int FirstWindowPollMs = 50;

} // namespace

TScreenpopShellOpen::TScreenpopShellOpen(TDesktopAutomation& aDesktop, QString aOpener)
    : mDesktop(aDesktop), mOpener(std::move(aOpener))
{
}

// One pass with three pieces of state: the text so far, the open quote (null when none) and
// whether an argument has begun. The text a "b c" '' gives three arguments: a, b c and an empty
// one.
QStringList TScreenpopShellOpen::SplitArguments(const QString& aParameters)
{
  QStringList arguments;
  QString current;
  bool inArgument = false;
  QChar quote;
  for (qsizetype index = 0; index < aParameters.size(); ++index) {
    const QChar character = aParameters.at(index);
    // Between double quotes a backslash is dropped only before a double quote or another
    // backslash; between single quotes it is plain text.
    if (!quote.isNull()) {
      if (character == quote)
        quote = QChar();
      else if (character == QLatin1Char('\\') && quote == QLatin1Char('"') && index + 1 < aParameters.size() &&
               (aParameters.at(index + 1) == QLatin1Char('"') || aParameters.at(index + 1) == QLatin1Char('\\')))
        current += aParameters.at(++index);
      else
        current += character;
      continue;
    }
    if (character.isSpace()) {
      if (inArgument)
        arguments.append(current);
      current.clear();
      inArgument = false;
      continue;
    }
    // Set before the quote is looked at, so that an empty pair of quotes still counts as an
    // argument.
    inArgument = true;
    if (character == QLatin1Char('"') || character == QLatin1Char('\''))
      quote = character;
    else if (character == QLatin1Char('\\') && index + 1 < aParameters.size())
      current += aParameters.at(++index);
    else
      current += character;
  }
  // A quote that is never closed ends here too: its text becomes the last argument.
  if (inArgument)
    arguments.append(current);
  return arguments;
}

bool TScreenpopShellOpen::IsAddress(const QString& aTarget)
{
  // Two letters at least, so that a drive letter ("C:") is no scheme.
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
  return scheme.match(aTarget).hasMatch();
}

TScreenpopShellOpen::TResult TScreenpopShellOpen::Open(const QString& aTarget, const QString& aParameters)
{
  TResult result;
  const QString target = aTarget.trimmed();
  if (target.isEmpty()) {
    result.Error = QStringLiteral("nothing to open");
    return result;
  }
  QString program;
  QStringList arguments;
  const QFileInfo file(target);
  if (IsAddress(target)) {
    program = mOpener;
    arguments = QStringList{target};
  } else if (file.exists()) {
    // Folders usually carry the execute permission as well; isFile keeps them from being started
    // as programs.
    if (file.isFile() && file.isExecutable()) {
      program = file.absoluteFilePath();
      arguments = SplitArguments(aParameters);
    } else {
      program = mOpener; // a document or a folder opens in the program the desktop chose for it
      arguments = QStringList{file.absoluteFilePath()};
    }
  } else if (!target.contains(QLatin1Char('/'))) {
    program = QStandardPaths::findExecutable(target);
    arguments = SplitArguments(aParameters);
  }
  // Still empty for a path that does not exist, a name not found on the PATH, or an empty mOpener.
  if (program.isEmpty()) {
    result.Error = QStringLiteral("%1 is no program, document or address").arg(target);
    return result;
  }
  result.ProcessId = mDesktop.StartProcess(program, arguments, result.Error);
  if (result.ProcessId == 0)
    return result;
  result.Succeeded = true;
  WaitForFirstWindow(result.ProcessId);
  return result;
}

// Counts only its sleeps, at most 10000 / 50 = 200 of them. A timeout is not reported, so Open's
// result stays a success.
void TScreenpopShellOpen::WaitForFirstWindow(qint64 aProcessId)
{
  for (int waited = 0; waited < FirstWindowTimeoutMs; waited += FirstWindowPollMs) {
    for (const TDesktopWindowHandle window : mDesktop.TopLevelWindows())
      if (mDesktop.WindowProcessId(window) == aProcessId && mDesktop.IsWindowVisible(window))
        return;
    // An opener can hand its target on and end without a window of its own; without this test the
    // wait would then run its full length.
    if (!mDesktop.IsProcessRunning(aProcessId))
      return;
    mDesktop.Sleep(FirstWindowPollMs);
  }
}
