#pragma once

#include "DatasourceReader.h"

// "outlook exporter": the address books of a mail client that exists only on Windows desktops.
// Every read and every resource ("AddressBooks") answers that this computer has none.
class TOutlookReader : public TDatasourceReader
{
public:
  static QString Identifier() { return QStringLiteral("outlook exporter"); }
  static QString NoOutlookText()
  {
    return QStringLiteral("Outlook address books cannot be read: there is no Outlook on this system");
  }

  QString Open(const TCorvanti2014CommunicationIdentifierValueRecordArray&) override
  {
    return NoOutlookText();
  }
  TDescription Description() const override { return {}; }
  QString Read(const TRowEvent&) override { return NoOutlookText(); }
  qint64 Position() const override { return 0; }
  QString Info(const TCorvanti2014CommunicationIdentifierValueRecordArray&, const QString&, QString&) override
  {
    return NoOutlookText();
  }
};
