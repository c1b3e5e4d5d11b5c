#pragma once

#include "mainwindow/SmallDialog.h"

class QLabel;
class QLineEdit;

// Edits the area code and country code the numbers of a recognition's data source are read with.
class TCorvantiConfiguration2014LocationInfoForm : public TSmallDialog
{
  Q_OBJECT

public:
  explicit TCorvantiConfiguration2014LocationInfoForm(QWidget* aParent = nullptr);

  void Initialize();

  QString AreaCode() const;
  void SetAreaCode(const QString& aAreaCode);
  QString CountryCode() const;
  void SetCountryCode(const QString& aCountryCode);

private:
  QLabel* Label_AreaCode = nullptr;
  QLineEdit* Edit_AreaCode = nullptr;
  QLabel* Label_CountryCode = nullptr;
  QLineEdit* Edit_CountryCode = nullptr;
};
