/*
 * Polls for the active modal widget from a timer, which keeps firing inside the dialog's own event
 * loop while the test's call is blocked there. The wait has to be set up before the code that
 * opens the dialog runs. Answering a dialog is built on this wait; saving a picture is independent
 * of it.
 */
#include "ModalDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

void WhenModalShown(std::function<void(QWidget*)> aAction, int aTimeoutMs)
{
  auto* timer = new QTimer(qApp);
  timer->setInterval(20);
  const QDeadlineTimer deadline(aTimeoutMs);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, deadline, action = std::move(aAction)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) {
      if (deadline.hasExpired()) {
        timer->stop();
        timer->deleteLater();
      }
      return;
    }
    // Stopped before the action runs: an action that enters an event loop would otherwise let the
    // timer fire again and repeat it.
    timer->stop();
    timer->deleteLater();
    action(modal);
  });
  timer->start();
}

void AnswerNextModal(const QString& aButtonText, QString* aShownText)
{
  // aShownText is written later, from the timer, so it must stay valid until the modal is answered
  // or the wait expires.
  WhenModalShown([aButtonText, aShownText](QWidget* aModal) {
    if (auto* box = qobject_cast<QMessageBox*>(aModal); box != nullptr && aShownText != nullptr)
      *aShownText = box->text();
    for (QAbstractButton* button : aModal->findChildren<QAbstractButton*>())
      if (button->isVisible() && button->text().remove(QLatin1Char('&')) == aButtonText) {
        button->click();
        return;
      }
    // No such button: close the modal so the test does not hang; the caller's checks fail.
    aModal->close();
  });
}

void KeepScreenshot(QWidget* aWidget, const QString& aName)
{
  const QString folder = qEnvironmentVariable("CORVANTI_SCREENSHOT_DIR");
  if (folder.isEmpty() || aWidget == nullptr)
    return;
  QDir().mkpath(folder);
  aWidget->grab().save(QDir(folder).filePath(aName + QStringLiteral(".png")));
}
