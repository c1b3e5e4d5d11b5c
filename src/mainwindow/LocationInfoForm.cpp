/*
 * Asks for an area code and a country code and refuses a pair that cannot be used. The fields hold
 * raw text; AreaCode and CountryCode trim it on the way out, and Validate passes the trimmed
 * values to the static CheckCodes. CheckCodes needs no form, so the same rules can be applied to
 * codes from elsewhere. Initialize sets the translated labels over the English ones of the
 * constructor.
 */
#include "mainwindow/LocationInfoForm.h"

#include "phone/CountryList.h"

#include <QGridLayout>

#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TCorvantiConfiguration2014LocationInfoForm::TCorvantiConfiguration2014LocationInfoForm(QWidget* aParent)
    : TSmallDialog(aParent)
{
  setObjectName(QStringLiteral("CorvantiConfiguration2014LocationInfoForm"));
  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(12);
  Label_AreaCode = new QLabel(QStringLiteral("Database area code"), this);
  Label_AreaCode->setObjectName(QStringLiteral("Label_AreaCode"));
  Edit_AreaCode = new QLineEdit(this);
  Edit_AreaCode->setObjectName(QStringLiteral("Edit_AreaCode"));
  Label_CountryCode = new QLabel(QStringLiteral("Database country code"), this);
  Label_CountryCode->setObjectName(QStringLiteral("Label_CountryCode"));
  Edit_CountryCode = new QLineEdit(this);
  Edit_CountryCode->setObjectName(QStringLiteral("Edit_CountryCode"));
  Edit_AreaCode->setMinimumWidth(140);
  // Room for a pasted number to be refused with a reason rather than cut off silently.
  Edit_AreaCode->setMaxLength(64);
  Edit_CountryCode->setMaxLength(64);
  grid->addWidget(Label_AreaCode, 0, 0);
  grid->addWidget(Edit_AreaCode, 0, 1);
  grid->addWidget(Label_CountryCode, 1, 0);
  grid->addWidget(Edit_CountryCode, 1, 1);
  ContentLayout()->addLayout(grid);
}

void TCorvantiConfiguration2014LocationInfoForm::Initialize()
{
  InitializeFrame(QStringLiteral("Enter the import number settings"));
  Label_AreaCode->setText(Translate(QStringLiteral("Database area code")));
  Label_CountryCode->setText(Translate(QStringLiteral("Database country code")));
}

namespace {

// Compares with ASCII 0 to 9 because QChar::isDigit also accepts the digits of other scripts.
// Empty text passes, so callers test for that first.
bool DigitsOnly(const QString& aText)
{
  return std::all_of(aText.begin(), aText.end(),
                     [](QChar aCharacter) { return aCharacter >= u'0' && aCharacter <= u'9'; });
}

} // namespace

// Checks the area code completely before the country code, so with both wrong the area code is
// reported first. It does not trim: " 30" is refused as not being digits only.
QString TCorvantiConfiguration2014LocationInfoForm::CheckCodes(const QString& aAreaCode,
                                                               const QString& aCountryCode, bool& aCountryField)
{
  aCountryField = false;
  if (aAreaCode.isEmpty())
    return QStringLiteral("Enter the area code");
  if (!DigitsOnly(aAreaCode))
    return QStringLiteral("The area code may only hold digits");
  if (aAreaCode.size() > MaxAreaCodeLength)
    return QStringLiteral("An area code has at most 6 digits");
  // From here a refusal concerns the country code; the flag is set once for all the returns below.
  aCountryField = true;
  if (aCountryCode.isEmpty())
    return QStringLiteral("Enter the country code");
  if (!DigitsOnly(aCountryCode))
    return QStringLiteral("The country code may only hold digits");
  if (aCountryCode.size() > 3)
    return QStringLiteral("A country code has at most 3 digits");
  // Only one to three ASCII digits get this far, so the conversion cannot fail or overflow; the
  // largest value is 999.
  const quint32 code = aCountryCode.toUInt();
  const auto& entries = TCountryList::Entries();
  if (std::none_of(entries.begin(), entries.end(),
                   [code](const TCountryEntry& aEntry) { return aEntry.Record.CountryCode == code; }))
    return QStringLiteral("This country code is not known");
  // Reset because a valid pair leaves no field to fix.
  aCountryField = false;
  return {};
}

// Turns the flag of CheckCodes into the field at fault. With valid codes aField is still set, to
// the area code.
QString TCorvantiConfiguration2014LocationInfoForm::Validate(QWidget*& aField) const
{
  bool countryField = false;
  const QString error = CheckCodes(AreaCode(), CountryCode(), countryField);
  aField = countryField ? Edit_CountryCode : Edit_AreaCode;
  return error;
}

QWidget* TCorvantiConfiguration2014LocationInfoForm::FirstField() const
{
  return Edit_AreaCode;
}

QString TCorvantiConfiguration2014LocationInfoForm::AreaCode() const
{
  return Edit_AreaCode->text().trimmed();
}

void TCorvantiConfiguration2014LocationInfoForm::SetAreaCode(const QString& aAreaCode)
{
  Edit_AreaCode->setText(aAreaCode);
}

QString TCorvantiConfiguration2014LocationInfoForm::CountryCode() const
{
  return Edit_CountryCode->text().trimmed();
}

void TCorvantiConfiguration2014LocationInfoForm::SetCountryCode(const QString& aCountryCode)
{
  Edit_CountryCode->setText(aCountryCode);
}
