/*
 * Turns the pages' "|" separated filters into Qt name filters and runs the file and folder
 * dialogs. An open dialog is created once and can be run repeatedly, while the folder dialog
 * exists for a single call.
 */
#include "datasources/connectors/DatasourceFileChooser.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

QStringList QtNameFilters(const QString& aFilter)
{
  QStringList filters;
  const QStringList parts = aFilter.split(QLatin1Char('|'));
  // Steps by whole pairs, so a last description without patterns is dropped: "Excel
  // files|*.xls|All files" gives three parts and only index 0 runs.
  for (qsizetype index = 0; index + 1 < parts.size(); index += 2) {
    QStringList patterns = parts[index + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& pattern : patterns) {
      pattern = pattern.trimmed();
      // As a wildcard, "*.*" would require a dot in the name.
      if (pattern == QLatin1String("*.*"))
        pattern = QStringLiteral("*");
    }
    // Both texts go into one arg call, so a "%2" inside the description is not replaced.
    filters << QStringLiteral("%1 (%2)").arg(parts[index], patterns.join(QLatin1Char(' ')));
  }
  return filters;
}

QFileDialog* CreateOpenDialog(QWidget* aOwner, const QString& aObjectName, const QString& aFilter)
{
  auto* dialog = new QFileDialog(aOwner);
  dialog->setObjectName(aObjectName);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setNameFilters(QtNameFilters(aFilter));
  dialog->hide();
  return dialog;
}

QString ExecOpenDialog(QFileDialog* aDialog, const QString& aTitle, const QString& aCurrentPath)
{
  aDialog->setWindowTitle(aTitle);
  if (!aCurrentPath.isEmpty()) {
    // For "/data/in.csv" the dialog opens in "/data" with "in.csv" selected.
    aDialog->setDirectory(QFileInfo(aCurrentPath).absolutePath());
    aDialog->selectFile(QFileInfo(aCurrentPath).fileName());
  }
  if (aDialog->exec() != QDialog::Accepted || aDialog->selectedFiles().isEmpty())
    return {};
  return aDialog->selectedFiles().constFirst();
}

QString ChooseExistingFolder(QWidget* aParent, const QString& aTitle, const QString& aCurrentFolder)
{
  QFileDialog dialog(aParent, aTitle);
  dialog.setObjectName(QStringLiteral("FolderDialog"));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (!aCurrentFolder.isEmpty())
    dialog.setDirectory(aCurrentFolder);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return {};
  return dialog.selectedFiles().constFirst();
}
