/*
 * Builds a window with a read-only text area and a check box, and appends each text it is given
 * unless the box is ticked and the text is a keep-alive answer.
 */
#include "core/LogForm.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TCorvanti2014LogForm::TCorvanti2014LogForm() : QWidget(nullptr, Qt::Window)
{
  setObjectName(QStringLiteral("Corvanti2014LogForm"));
  setWindowTitle(QStringLiteral("Logs"));
  resize(720, 420);
  auto* layout = new QVBoxLayout(this);
  Memo_Logs = new QPlainTextEdit(this);
  Memo_Logs->setObjectName(QStringLiteral("Memo_Logs"));
  Memo_Logs->setReadOnly(true);
  Memo_Logs->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo_Logs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo_Logs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  CheckBox_IgnoreKeepAlive = new QCheckBox(QStringLiteral("Ignore KeepAlive messages"), this);
  CheckBox_IgnoreKeepAlive->setObjectName(QStringLiteral("CheckBox_IgnoreKeepAlive"));
  // The stretch factor of 1 gives the text area all spare height when the window grows.
  layout->addWidget(Memo_Logs, 1);
  layout->addWidget(CheckBox_IgnoreKeepAlive);
}

void TCorvanti2014LogForm::AddLog(const QString& aText)
{
  // The filter works as texts arrive, so ticking the box leaves earlier lines in place.
  if (CheckBox_IgnoreKeepAlive->isChecked() &&
      aText.contains(QLatin1String("\"Response\":\"KeepAliveEvent\"")))
    return;
  Memo_Logs->appendPlainText(aText);
}

QString TCorvanti2014LogForm::Text() const
{
  return Memo_Logs->toPlainText();
}
