#pragma once

#include "communication/CommunicationRecords.h"
#include "phone/NumberWizard.h"

#include <QString>

// Phone numbers in the form a synchronization stores them: international digits without "+"
// (e.g. 31201234567) relative to the recognition's "CountryCode" and "AreaCode"; a number that
// has no international form (a dialable-only service number, an internal extension) keeps the
// digits it is dialled with; empty when nothing dialable is left.
class TSyncNumberNormalizer
{
public:
  explicit TSyncNumberNormalizer(const TCorvanti2014CommunicationIdentifierValueRecordArray& aNumberSettings);
  QString Normalize(const QString& aNumber);

private:
  TNumberWizard2013 mWizard;
};
