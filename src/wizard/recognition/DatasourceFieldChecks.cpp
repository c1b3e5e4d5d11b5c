/*
 * Decides from the text alone whether a sample value holds a phone number, and from its values
 * whether a column does; one value that fails settles the column. Samples are formatted through
 * the number wizard handed in. The checks before storing run in a fixed order and report only the
 * first problem found.
 */
#include "wizard/recognition/DatasourceFieldChecks.h"

#include "communication/CommunicationVocabulary.h"
#include "phone/NumberWizard.h"

namespace {

constexpr int MinimalPhoneLength = 5;

// Only ASCII digits count; QChar::isDigit would also let in the digits of other scripts.
bool IsPhoneCharacter(QChar aChar)
{
  const char16_t c = aChar.unicode();
  if (c >= u'0' && c <= u'9')
    return true;
  switch (c) {
  case u' ':
  case u'#':
  case u'(':
  case u')':
  case u'*':
  case u'+':
  case u'-':
  case u'?': return true;
  default: return false;
  }
}

bool EnclosedIn(QStringView aText, QChar aQuote)
{
  return aText.size() >= 2 && aText.front() == aQuote && aText.back() == aQuote;
}

} // namespace

bool LooksLikePhoneNumber(const QString& aValue)
{
  if (aValue.size() < MinimalPhoneLength)
    return false;
  QStringView text(aValue);
  if (EnclosedIn(text, QLatin1Char('"')) || EnclosedIn(text, QLatin1Char('\'')))
    text = text.mid(1, text.size() - 2);
  // The quotes counted in the first length check, so a second one is needed: "1234" with its
  // quotes has six characters but leaves four, and is refused.
  if (text.size() <= 4)
    return false;
  for (QChar c : text) {
    if (!IsPhoneCharacter(c))
      return false;
  }
  return true;
}

bool ColumnLooksLikePhoneNumbers(const TPreviewRows& aRows, int aColumn)
{
  bool seen = false;
  for (const QStringList& row : aRows) {
    if (aColumn >= row.size())
      continue;
    const QString& value = row.at(aColumn);
    // Trimming serves the blank test alone; the value is judged as it stands, so a tab beside a
    // number makes the column fail.
    if (value.trimmed().isEmpty())
      continue;
    if (!LooksLikePhoneNumber(value))
      return false;
    seen = true;
  }
  return seen;
}

QString SampleDisplayValue(const QString& aValue, bool aPhoneNumberColumn, TNumberWizard2013& aNumberWizard)
{
  // A value of exactly five characters can pass LooksLikePhoneNumber and is still shown unchanged.
  if (!aPhoneNumberColumn || aValue.size() <= 5)
    return aValue;
  const QString international = aNumberWizard.InternationalFormat(aValue);
  if (international.size() >= 6)
    return QLatin1Char('+') + international;
  return international;
}

QString DatasourceFieldsStopReason(const TDatasourceFieldRecordArray& aFields, QString& aField)
{
  aField.clear();
  for (const TDatasourceFieldRecord& field : aFields) {
    if (field.FieldLabel.isEmpty())
      return QStringLiteral("Fieldnames may not be empty");
  }
  static const QString phoneNumber =
      FieldTypeStoredNames().at(eCorvanti2014CommunicationDatasourceFieldTypePhoneNumber);
  bool phoneField = false;
  for (const TDatasourceFieldRecord& field : aFields)
    phoneField = phoneField || field.FieldType == phoneNumber;
  if (!phoneField)
    return QStringLiteral("At least one field must be a phone number");
  // Empty labels were refused above, so two of them are never reported as duplicates. With "Name"
  // and "NAME", aField becomes "name".
  for (int i = 0; i < aFields.size(); ++i) {
    for (int j = i + 1; j < aFields.size(); ++j) {
      if (aFields.at(i).FieldLabel.compare(aFields.at(j).FieldLabel, Qt::CaseInsensitive) == 0) {
        aField = aFields.at(i).FieldLabel.toLower();
        return QStringLiteral("Fieldnames must be unique. $Field exists more than once");
      }
    }
  }
  return {};
}

int FieldTypeIndex(const QString& aFieldType)
{
  if (aFieldType.isEmpty())
    return eCorvanti2014CommunicationDatasourceFieldTypeCustomField;
  return FieldTypeFromText(aFieldType);
}
