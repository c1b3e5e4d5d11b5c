#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

// The file and folder choosers of the file pages. Filters are written as pairs of description and
// patterns separated by "|" ("Excel files|*.xls;*.xlsx|All files|*.*"), the way the pages name
// them; "*.*" means every file, also one without an extension.

// The same filter as Qt name filters ("Excel files (*.xls *.xlsx)", "All files (*)").
QStringList QtNameFilters(const QString& aFilter);

// A page's open dialog for existing files with the filter; owned by aOwner and kept hidden
// until the page runs it.
QFileDialog* CreateOpenDialog(QWidget* aOwner, const QString& aObjectName, const QString& aFilter);

// Runs the open dialog in front of the page, starting at aCurrentPath when there is one. The chosen
// file, or empty when the dialog was cancelled.
QString ExecOpenDialog(QFileDialog* aDialog, const QString& aTitle, const QString& aCurrentPath);

// An existing folder chosen by the user, or empty when the dialog was cancelled.
QString ChooseExistingFolder(QWidget* aParent, const QString& aTitle, const QString& aCurrentFolder);
