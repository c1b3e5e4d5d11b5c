/*
 * Shows Qt's open dialog, starting in the folder of the current program file if one is given.
 */
#include "scripts/wizard/ScriptFileDialog.h"

#include <QFileDialog>
#include <QFileInfo>

QString ChooseApplicationFile(QWidget* aParent, const QString& aCaption, const QString& aCurrent)
{
  // An empty folder leaves the starting place to Qt.
  const QString folder = aCurrent.isEmpty() ? QString() : QFileInfo(aCurrent).absolutePath();
  const QString file = QFileDialog::getOpenFileName(
      aParent, aCaption, folder, QStringLiteral("Applications (*.exe *.bat *.com);;All files (*)"));
  return file.isEmpty() ? QString() : QFileInfo(file).absoluteFilePath();
}
