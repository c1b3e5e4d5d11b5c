/*
 * Reduces a phone number to bare digits by asking the number wizard for its international format
 * first and for its dialling result only when that is empty. Both use the country and area code
 * set once in the constructor.
 */
#include "SyncNumberNormalizer.h"

TSyncNumberNormalizer::TSyncNumberNormalizer(
    const TCorvanti2014CommunicationIdentifierValueRecordArray& aNumberSettings)
{
  mWizard.SetCountryCode(GetIdentifierValue(aNumberSettings, QStringLiteral("CountryCode")).toString());
  mWizard.SetAreaCode(GetIdentifierValue(aNumberSettings, QStringLiteral("AreaCode")).toString());
}

QString TSyncNumberNormalizer::Normalize(const QString& aNumber)
{
  if (aNumber.trimmed().isEmpty())
    return QString();
  QString info, error;
  QString number = mWizard.InternationalFormatEx(aNumber, info, error);
  if (number.isEmpty())
    number = mWizard.NumberWizardEx(aNumber, {}, info, error);
  // Only digits are looked up; a lone "+" or a dialling prefix is not a number.
  if (number.startsWith(QLatin1Char('#')) && number.size() >= 4)
    number = number.mid(4);
  if (number.startsWith(QLatin1Char('+')))
    number = number.mid(1);
  // One other character left in the result empties the whole number; it is not stripped.
  for (const QChar character : number)
    if (!character.isDigit())
      return QString();
  return number;
}
