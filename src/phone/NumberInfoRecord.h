#pragma once

#include <QFlags>
#include <QString>

enum TNumberFormatEnum {
  eNumberInfoFormatInternal,             // a short internal extension
  eNumberInfoFormatInternational,        // written with a calling code
  eNumberInfoFormatNationalDialableOnly, // service or authority number: no international form exists
  eNumberInfoFormatNationalFull,         // national number with the long-distance access code
  eNumberInfoFormatNationalShort,        // local number without the area code
};

enum TNumberWizardOptionEnum {
  eNumberWizardAllowPlusSign = 0x1,
  eNumberWizardAllowInternationalFormatInOwnCountry = 0x2,
  eNumberWizardForceInternationalFormat = 0x4,
};
Q_DECLARE_FLAGS(TNumberWizardOptions, TNumberWizardOptionEnum)
Q_DECLARE_OPERATORS_FOR_FLAGS(TNumberWizardOptions)

// What the analysis of one cleaned number found.
struct TNumberInfoRecord
{
  QString CountryCode;
  QString LongDistanceAccessCode;
  QString NationalNumberPart;
  TNumberFormatEnum NumberFormat = eNumberInfoFormatInternal;
  QString Prefix; // a dialing prefix such as "#31#", empty when the number had none
};
