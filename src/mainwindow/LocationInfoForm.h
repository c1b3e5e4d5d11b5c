#pragma once

#include "mainwindow/SmallDialog.h"

class QLabel;
class QLineEdit;

// Edits the area code and country code the numbers of a recognition's data source are read with.
// Both are digits only: an area code of up to 6 digits (a leading trunk 0 included) and a country
// code of 1 to 3 digits that the country dialing table knows.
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

  static constexpr int MaxAreaCodeLength = 6;
  // The refusal for these codes (English), empty when they are valid; aCountryField is set when
  // the country code is the one to fix.
  static QString CheckCodes(const QString& aAreaCode, const QString& aCountryCode, bool& aCountryField);

protected:
  QString Validate(QWidget*& aField) const override;
  QWidget* FirstField() const override;

private:
  QLabel* Label_AreaCode = nullptr;
  QLineEdit* Edit_AreaCode = nullptr;
  QLabel* Label_CountryCode = nullptr;
  QLineEdit* Edit_CountryCode = nullptr;
};
