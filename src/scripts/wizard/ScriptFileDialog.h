#pragma once

#include <QString>

class QWidget;

// Asks for a program file ("Applications|*.exe;*.bat;*.com|All files|*.*"); the chosen file's full
// name, or the empty text when the user cancelled.
QString ChooseApplicationFile(QWidget* aParent, const QString& aCaption, const QString& aCurrent);
