#pragma once

#include "mainwindow/SmallDialog.h"

class QComboBox;

// Chooses how often a recognition is synchronized automatically. The value is the recognition's
// AutoUpdateFlags: "" (manually only), "hour", "day" or "week".
class TCorvanti2014SynchronizationInfoForm : public TSmallDialog
{
  Q_OBJECT

public:
  explicit TCorvanti2014SynchronizationInfoForm(QWidget* aParent = nullptr);

  // Fills the list with the four translated choices.
  void Initialize();

  // The flag of the selected item; "day" when nothing is selected.
  QString Synchronization() const;
  // Selects the item of that flag (exact comparison); "day" when no item has it.
  void SetSynchronization(const QString& aSynchronization);

protected:
  QWidget* FirstField() const override;

private:
  QComboBox* ComboBox_Synchronization = nullptr;
};
