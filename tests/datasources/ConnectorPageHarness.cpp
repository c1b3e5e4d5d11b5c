#include "ConnectorPageHarness.h"

#include "ModalDialogs.h"

#include <QDeadlineTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {

// The dialog fills its list of the folder in the background; until it has, a selected file may
// not be taken yet. Selects again until the dialog reports the file, then closes it as its OK
// button does. Gives up (cancels) after a few seconds, so a test fails instead of hanging.
void SelectAndConfirm(QPointer<QFileDialog> aDialog, const QString& aPath, QDeadlineTimer aDeadline)
{
  if (aDialog.isNull() || !aDialog->isVisible())
    return;
  // Typed into the name line as a user would; the dialog takes a full path typed there as is.
  if (auto* nameEdit = aDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    nameEdit->setText(aPath);
  else
    aDialog->selectFile(aPath);
  if (aDialog->selectedFiles().value(0) == aPath) {
    static_cast<QDialog*>(aDialog.data())->done(QDialog::Accepted);
    return;
  }
  if (aDeadline.hasExpired()) {
    qWarning("file dialog did not take %s: it reports %s", qPrintable(aPath),
             qPrintable(aDialog->selectedFiles().join(QLatin1Char(','))));
    aDialog->reject();
    return;
  }
  QTimer::singleShot(20, aDialog.data(),
                     [aDialog, aPath, aDeadline] { SelectAndConfirm(aDialog, aPath, aDeadline); });
}

} // namespace

void ChooseInNextFileDialog(const QString& aPath)
{
  WhenModalShown([aPath](QWidget* aModal) {
    auto* dialog = qobject_cast<QFileDialog*>(aModal);
    if (dialog == nullptr || aPath.isEmpty()) {
      if (auto* modal = qobject_cast<QDialog*>(aModal))
        modal->reject();
      else
        aModal->close();
      return;
    }
    SelectAndConfirm(dialog, aPath, QDeadlineTimer(5000));
  });
}
