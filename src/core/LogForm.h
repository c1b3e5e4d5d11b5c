#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QPlainTextEdit;

// "Logs": the traffic with the local synchronization service and the progress polling, shown
// while the window exists. Keep-alive answers can be left out.
class TCorvanti2014LogForm : public QWidget
{
public:
  TCorvanti2014LogForm();

  void AddLog(const QString& aText);
  QString Text() const;

  QPlainTextEdit* Memo_Logs;
  QCheckBox* CheckBox_IgnoreKeepAlive;
};
