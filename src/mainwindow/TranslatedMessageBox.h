#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

// A message box in the user's language: the standard buttons carry translated texts ("Yes", "No",
// "OK", "Cancel" through aTranslate) instead of the framework's own, and the text is shown as
// plain text, whatever a server or a user put into it. Answers the standard button chosen.
int ExecTranslatedMessageBox(QWidget* aParent, QMessageBox::Icon aIcon, const QString& aTitle, const QString& aText,
                             QMessageBox::StandardButtons aButtons, QMessageBox::StandardButton aDefault,
                             const std::function<QString(const QString&)>& aTranslate);
