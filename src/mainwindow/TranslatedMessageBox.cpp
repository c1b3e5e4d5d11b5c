/*
 * Builds a message box on the stack, replaces the captions of its standard buttons and blocks in
 * exec until the user answers.
 */
#include "mainwindow/TranslatedMessageBox.h"

#include <QAbstractButton>

int ExecTranslatedMessageBox(QWidget* aParent, QMessageBox::Icon aIcon, const QString& aTitle, const QString& aText,
                             QMessageBox::StandardButtons aButtons, QMessageBox::StandardButton aDefault,
                             const std::function<QString(const QString&)>& aTranslate)
{
  QMessageBox box(aIcon, aTitle, aText, aButtons, aParent);
  box.setTextFormat(Qt::PlainText);
  if (aDefault != QMessageBox::NoButton)
    box.setDefaultButton(aDefault);
  static constexpr std::pair<QMessageBox::StandardButton, const char*> Captions[] = {
      {QMessageBox::Yes, "Yes"}, {QMessageBox::No, "No"}, {QMessageBox::Ok, "OK"}, {QMessageBox::Cancel, "Cancel"}};
  // button() returns null for a button that aButtons did not request, so those are skipped. A
  // standard button outside this table keeps the framework's caption.
  for (const auto& [button, caption] : Captions)
    if (QAbstractButton* control = box.button(button))
      control->setText(aTranslate ? aTranslate(QLatin1String(caption)) : QLatin1String(caption));
  return box.exec();
}
