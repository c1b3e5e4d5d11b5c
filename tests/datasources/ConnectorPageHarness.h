#pragma once

#include "communication/CommunicationRecords.h"
#include "datasources/WizardStepDataSourceSettingsFrame.h"
#include "json/JsonParser.h"
#include "json/JsonValue.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

// Settings compare and print as identifier/value pairs in the tests.
inline bool operator==(const TCorvanti2014CommunicationIdentifierValueRecord& aLeft,
                       const TCorvanti2014CommunicationIdentifierValueRecord& aRight)
{
  return aLeft.Identifier == aRight.Identifier && aLeft.Value.toString() == aRight.Value.toString();
}
inline void PrintTo(const TCorvanti2014CommunicationIdentifierValueRecord& aRecord, std::ostream* aStream)
{
  *aStream << '(' << aRecord.Identifier.toStdString() << ", " << aRecord.Value.toString().toStdString()
           << ')';
}

// Stands where the wizard stands for a connector page: assigns the page's events, records what
// the page asks for and hands it the service's answers, as the wizard does.
struct TRecordedRequest
{
  QString Kind; // "data" or "info"
  QString DatasourceType;
  QString RequestIdentifier;
  QString Resource; // info requests
  int RowCount = 0; // data requests
  TCorvanti2014CommunicationIdentifierValueRecordArray Settings;
};

class TConnectorPageHarness
{
public:
  explicit TConnectorPageHarness(TWizardStepDataSourceSettingsFrame* aPage) : mPage(aPage)
  {
    mPage->OnDatasourceRequestData(
        [this](const QString& aType, const QString& aId, int aRows,
               const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings) {
          Requests.push_back({QStringLiteral("data"), aType, aId, QString(), aRows, aSettings});
        });
    mPage->OnDatasourceRequestInfo(
        [this](const QString& aType, const QString& aId, const QString& aResource,
               const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings) {
          Requests.push_back({QStringLiteral("info"), aType, aId, aResource, 0, aSettings});
        });
    mPage->OnCommandNext([this](bool aFinished) { CommandNext.push_back(aFinished); });
    mPage->OnStateChanged([this] { ++StateChanges; });
    mPage->OnDatasourceClear([this] { ++DatasourceClears; });
  }

  // Gives the page the service's answer to its last request, as the wizard does when the
  // identifiers match; aJson is the result object ("" for none).
  void AnswerInfo(const QString& aFailReason, const QString& aJson)
  {
    const std::optional<TJsonValue> result = aJson.isEmpty() ? std::nullopt : ParseJson(aJson);
    mPage->DatasourceRequestInfoResponse(aFailReason, result ? &*result : nullptr);
  }
  void AnswerData(const QString& aFailReason, const QString& aJson)
  {
    const std::optional<TJsonValue> result = aJson.isEmpty() ? std::nullopt : ParseJson(aJson);
    mPage->DatasourceRequestDataResponse(aFailReason, result ? &*result : nullptr);
  }

  std::vector<TRecordedRequest> Requests;
  std::vector<bool> CommandNext;
  int StateChanges = 0;
  int DatasourceClears = 0;

private:
  TWizardStepDataSourceSettingsFrame* mPage;
};

// Answers the next file dialog of a page with aPath (or cancels it when aPath is empty).
void ChooseInNextFileDialog(const QString& aPath);
