#pragma once

#include "mainwindow/SmallDialog.h"

class QLineEdit;

// Edits the name of a recognition.
class TCorvantiConfiguration2014ReplicatorNameForm : public TSmallDialog
{
  Q_OBJECT

public:
  explicit TCorvantiConfiguration2014ReplicatorNameForm(QWidget* aParent = nullptr);

  void Initialize();

  QString ReplicatorName() const;
  void SetReplicatorName(const QString& aReplicatorName);

private:
  QLineEdit* Edit_Name = nullptr;
};
