// The application object's side of the data sources: the connector pool answers the forms'
// questions about connectors, carries the wizard's requests to the local service, and the
// service's answers go back to whoever waits for them (the recognition wizard).
#include "core/CorvantiConfiguration2014.h"

#include "datasources/CorvantiConfiguration2014DatasourcePool.h"

QString TCorvantiConfiguration2014::DatasourceSummary(
    const QString& aDatasourceType,
    const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings) const
{
  // "none" would otherwise fall back to the text file like any unknown type.
  if (aDatasourceType == QLatin1String("none"))
    return Translate(QStringLiteral("No recognition has been configured"));
  return mDatasourcePool->GetSummary(aDatasourceType, aSettings);
}

void TCorvantiConfiguration2014::DatasourceRequestData(
    const QString& aDatasourceType, const QString& aRequestIdentifier, int aRowCount,
    const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings)
{
  mDatasourcePool->RequestData(aDatasourceType, aRequestIdentifier, aRowCount, aSettings);
}

void TCorvantiConfiguration2014::DatasourceRequestInfo(
    const QString& aDatasourceType, const QString& aRequestIdentifier, const QString& aResourceName,
    const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings)
{
  mDatasourcePool->RequestInfo(aDatasourceType, aRequestIdentifier, aResourceName, aSettings);
}

void TCorvantiConfiguration2014::DatasourceRequestDataResponse(const QString& aRequestId,
                                                               const QString& aFailReason,
                                                               const TJsonValue* aDataResult)
{
  if (mDatasourceRequestDataResponseEvent)
    mDatasourceRequestDataResponseEvent(aRequestId, aFailReason, aDataResult);
}

void TCorvantiConfiguration2014::DatasourceRequestInfoResponse(const QString& aRequestId,
                                                               const QString& aFailReason,
                                                               const TJsonValue* aInfoResult)
{
  if (mDatasourceRequestInfoResponseEvent)
    mDatasourceRequestInfoResponseEvent(aRequestId, aFailReason, aInfoResult);
}
