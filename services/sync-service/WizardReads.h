#pragma once

#include "ReaderProcess.h"

#include "communication/CommunicationRecords.h"

#include <QString>

class TJsonWriter;

// The answers to the wizard's "WizardGetData" and "WizardGetInfo", read by a reader process with
// the rights of the user they are for. The service answers its pipe requests with them and
// corvanti-admin prints them, so both read a source the same way.
class TWizardReads
{
public:
  // Writes the members "Error" and, when that is empty, "Result" into an open object; returns the
  // error text. aRows: the data rows the answer holds.
  static QString WriteGetData(TJsonWriter& aWriter, const TReaderProcess::TLaunch& aLaunch,
                              const QString& aDatasourceType,
                              const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings,
                              int aReturnSize, qsizetype* aRows = nullptr);
  static QString WriteGetInfo(TJsonWriter& aWriter, const TReaderProcess::TLaunch& aLaunch,
                              const QString& aDatasourceType,
                              const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings,
                              const QString& aResource);
};
