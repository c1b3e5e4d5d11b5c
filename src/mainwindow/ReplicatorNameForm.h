#pragma once

#include "mainwindow/SmallDialog.h"

class QLineEdit;

// Edits the name of a recognition: a name that is not blank, taken without the spaces around it,
// of at most MaxNameLength characters.
class TCorvantiConfiguration2014ReplicatorNameForm : public TSmallDialog
{
  Q_OBJECT

public:
  explicit TCorvantiConfiguration2014ReplicatorNameForm(QWidget* aParent = nullptr);

  void Initialize();

  QString ReplicatorName() const;
  void SetReplicatorName(const QString& aReplicatorName);

  static constexpr int MaxNameLength = 100;
  // The refusal for this name (English), empty when it is valid.
  static QString CheckName(const QString& aName);

protected:
  QString Validate(QWidget*& aField) const override;
  QWidget* FirstField() const override;

private:
  QLineEdit* Edit_Name = nullptr;
};
