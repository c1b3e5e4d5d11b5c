/*
 * Owns the connectors and is the single way to them: callers pass an identifier, FindDatasource
 * turns it into a connector, and the call is forwarded to it. In the other direction, a
 * connector's translations and outgoing messages come back through two lambdas to the pool's own
 * events. The constructor fills the array, wires the connectors and finds the fallback, in that
 * order, so the lookups can rely on all three afterwards.
 */
#include "datasources/CorvantiConfiguration2014DatasourcePool.h"

#include "datasources/connectors/CorvantiConfiguration2014CatalogueDatasources.h"
#include "datasources/connectors/CorvantiConfiguration2014DatasourceExcelFile.h"
#include "datasources/connectors/CorvantiConfiguration2014DatasourceExquise.h"
#include "datasources/connectors/CorvantiConfiguration2014DatasourceOdbc.h"
#include "datasources/connectors/CorvantiConfiguration2014DatasourceOutlook.h"
#include "datasources/connectors/CorvantiConfiguration2014DatasourcePerfectViewOnline.h"
#include "datasources/connectors/CorvantiConfiguration2014DatasourceTextFile.h"
#include "datasources/connectors/CorvantiConfiguration2014OAuthDatasources.h"

#include <stdexcept>

TCorvantiConfiguration2014DatasourcePool::TCorvantiConfiguration2014DatasourcePool()
{
  // Catalogue order: the type page lists them so, and stored presets count on the positions.
  mDatasources[0] = std::make_unique<TCorvantiConfiguration2014DatasourceActEssentials>();
  // The position is part of the data, so inserting a connector in the middle moves those after it
  // and changes what a stored position means. DatasourceCount has to change together with this
  // list: a slot left unassigned holds a null pointer, which the loop below would dereference.
  mDatasources[1] = std::make_unique<TCorvantiConfiguration2014DatasourceActiveCampaign>();
  mDatasources[2] = std::make_unique<TCorvantiConfiguration2014DatasourceAfasOnline>();
  mDatasources[3] = std::make_unique<TCorvantiConfiguration2014DatasourceAfasProfit>();
  mDatasources[4] = std::make_unique<TCorvantiConfiguration2014DatasourceBrightpearl>();
  mDatasources[5] = std::make_unique<TCorvantiConfiguration2014DatasourceBullhorn>();
  mDatasources[6] = std::make_unique<TCorvantiConfiguration2014DatasourceCarerix>();
  mDatasources[7] = std::make_unique<TCorvantiConfiguration2014DatasourceConnectWise>();
  mDatasources[8] = std::make_unique<TCorvantiConfiguration2014DatasourceEfficy>();
  mDatasources[9] = std::make_unique<TCorvantiConfiguration2014DatasourceExchangeWebServices>();
  mDatasources[10] = std::make_unique<TCorvantiConfiguration2014DatasourceExactOnline>();
  mDatasources[11] = std::make_unique<TCorvantiConfiguration2014DatasourceExcelFile>();
  mDatasources[12] = std::make_unique<TCorvantiConfiguration2014DatasourceExquise>();
  mDatasources[13] = std::make_unique<TCorvantiConfiguration2014DatasourceFasterForwardElements>();
  mDatasources[14] = std::make_unique<TCorvantiConfiguration2014DatasourceFreshdesk>();
  mDatasources[15] = std::make_unique<TCorvantiConfiguration2014DatasourceFreshService>();
  mDatasources[16] = std::make_unique<TCorvantiConfiguration2014DatasourceFuse5>();
  mDatasources[17] = std::make_unique<TCorvantiConfiguration2014DatasourceHighrise>();
  mDatasources[18] = std::make_unique<TCorvantiConfiguration2014DatasourceHubSpot>();
  mDatasources[19] = std::make_unique<TCorvantiConfiguration2014DatasourceIncwo>();
  mDatasources[20] = std::make_unique<TCorvantiConfiguration2014DatasourceInfusionSoft>();
  mDatasources[21] = std::make_unique<TCorvantiConfiguration2014DatasourceInsightly>();
  mDatasources[22] = std::make_unique<TCorvantiConfiguration2014DatasourceLightspeed>();
  mDatasources[23] = std::make_unique<TCorvantiConfiguration2014DatasourceMicrosoftDynamicsOnline>();
  mDatasources[24] = std::make_unique<TCorvantiConfiguration2014DatasourceMyPhoner>();
  mDatasources[25] = std::make_unique<TCorvantiConfiguration2014DatasourceOdbc>();
  mDatasources[26] = std::make_unique<TCorvantiConfiguration2014DatasourceOdoo>();
  mDatasources[27] = std::make_unique<TCorvantiConfiguration2014DatasourceOutlook>();
  mDatasources[28] = std::make_unique<TCorvantiConfiguration2014DatasourcePerfectViewOnline>();
  mDatasources[29] = std::make_unique<TCorvantiConfiguration2014DatasourcePipedrive>();
  mDatasources[30] = std::make_unique<TCorvantiConfiguration2014DatasourcePipelineDeals>();
  mDatasources[31] = std::make_unique<TCorvantiConfiguration2014DatasourceQuickBooks>();
  mDatasources[32] = std::make_unique<TCorvantiConfiguration2014DatasourceRedtail>();
  mDatasources[33] = std::make_unique<TCorvantiConfiguration2014DatasourceRPMTelco>();
  mDatasources[34] = std::make_unique<TCorvantiConfiguration2014DatasourceSalesforce>();
  mDatasources[35] = std::make_unique<TCorvantiConfiguration2014DatasourceSageCRM>();
  mDatasources[36] = std::make_unique<TCorvantiConfiguration2014DatasourceSAPAnywhere>();
  mDatasources[37] = std::make_unique<TCorvantiConfiguration2014DatasourceSharpspring>();
  mDatasources[38] = std::make_unique<TCorvantiConfiguration2014DatasourceSimplicate>();
  mDatasources[39] = std::make_unique<TCorvantiConfiguration2014DatasourceSnelStart>();
  mDatasources[40] = std::make_unique<TCorvantiConfiguration2014DatasourceSugarCRMOnline>();
  mDatasources[41] = std::make_unique<TCorvantiConfiguration2014DatasourceSuiteCRMOnline>();
  mDatasources[42] = std::make_unique<TCorvantiConfiguration2014DatasourceTeamleader>();
  mDatasources[43] = std::make_unique<TCorvantiConfiguration2014DatasourceTextFile>();
  mDatasources[44] = std::make_unique<TCorvantiConfiguration2014DatasourceTopdesk>();
  mDatasources[45] = std::make_unique<TCorvantiConfiguration2014DatasourceVtiger>();
  mDatasources[46] = std::make_unique<TCorvantiConfiguration2014DatasourceWorkbooks>();
  mDatasources[47] = std::make_unique<TCorvantiConfiguration2014DatasourceZendesk>();
  mDatasources[48] = std::make_unique<TCorvantiConfiguration2014DatasourceZendeskLegacy>();
  mDatasources[49] = std::make_unique<TCorvantiConfiguration2014DatasourceZoho>();
  mDatasources[50] = std::make_unique<TCorvantiConfiguration2014DatasourceZohoDesk>();
  // Index 51 fills the last of the 52 slots.
  mDatasources[51] = std::make_unique<TCorvantiConfiguration2014DatasourceZohoEU>();

  // Runs after the array is complete, since it uses each slot. The lambdas capture the pool
  // itself, which is sound because the pool cannot be copied and owns the connectors that hold
  // them.
  for (const auto& datasource : mDatasources) {
    datasource->OnSendToCrmConnector([this](const QString& aMessage) {
      // The pool's event is read when a message is sent, not when the lambda is made. A handler
      // assigned after construction, or replaced later, therefore reaches the connectors without
      // wiring them again; until one is assigned, sending answers false.
      return mSendToCrmConnectorEvent ? mSendToCrmConnectorEvent(aMessage) : false;
    });
    // Same late lookup as for sending: before a translator is assigned, the text comes back as it
    // went in.
    datasource->OnTranslate(
        [this](const QString& aText) { return mTranslateEvent ? mTranslateEvent(aText) : aText; });
    // Found by identifier and not by position, so reordering the catalogue does not affect the
    // fallback. The pointer does not own the connector; it stays valid as long as the array does.
    if (datasource->Identifier() == TextFileIdentifier())
      mTextFile = datasource.get();
  }
  // FindDatasource dereferences mTextFile without a check. Throwing here means no pool can exist
  // without a fallback, so a changed identifier shows at start and not at the first unknown
  // lookup.
  if (mTextFile == nullptr)
    throw std::logic_error("the connector catalogue has no text file connector");
}

TCorvantiConfiguration2014DatasourcePool::~TCorvantiConfiguration2014DatasourcePool() = default;

// Searches in catalogue order, so the first of two equal identifiers wins. It cannot fail: a
// misspelt identifier, or one in different case, silently yields the text file connector, and a
// caller that must tell the difference has to compare the result's Identifier() with what it asked
// for. The reference is valid while the pool lives.
const TCorvantiConfiguration2014Datasource&
TCorvantiConfiguration2014DatasourcePool::FindDatasource(const QString& aIdentifier) const
{
  for (const auto& datasource : mDatasources)
    if (datasource->Identifier() == aIdentifier)
      return *datasource;
  return *mTextFile;
}

QString TCorvantiConfiguration2014DatasourcePool::GetDatasourceTypeIdentifier(int aIndex) const
{
  // Checked before the cast, because -1 as a size_t would become a huge index. Index 51 is the
  // last valid one; 52 gives an empty string.
  if (aIndex < 0 || aIndex >= DatasourceCount)
    return QString();
  return mDatasources[static_cast<size_t>(aIndex)]->Identifier();
}

QString TCorvantiConfiguration2014DatasourcePool::GetDatasourceTypeHeader(const QString& aIdentifier) const
{
  // An unknown identifier gets the text file's name, so a filled header does not prove that the
  // type exists.
  return FindDatasource(aIdentifier).Header();
}

QString TCorvantiConfiguration2014DatasourcePool::GetDatasourceTypeSubheader(const QString& aIdentifier) const
{
  // Unless the connector overrides it, this is the translated template with the connector's header
  // filled in, so the result depends on the translator assigned at the time of the call.
  return FindDatasource(aIdentifier).Subheader();
}

bool TCorvantiConfiguration2014DatasourcePool::GetDatasourceTypeBaseMethod(const QString& aIdentifier) const
{
  // Like the two flags below, this answers for the connector found, so an unknown identifier
  // reports the text file's flags and not false.
  return FindDatasource(aIdentifier).BaseMethod();
}

bool TCorvantiConfiguration2014DatasourcePool::GetDatasourceTypeCloudMethod(const QString& aIdentifier) const
{
  return FindDatasource(aIdentifier).CloudMethod();
}

bool TCorvantiConfiguration2014DatasourcePool::GetDatasourceTypeHiddenMethod(const QString& aIdentifier) const
{
  return FindDatasource(aIdentifier).HiddenMethod();
}

// Makes a new page on each call through the connector's own factory; the pool keeps no pointer to
// it and leaves its lifetime to aOwner.
TWizardStepDataSourceSettingsFrame*
TCorvantiConfiguration2014DatasourcePool::CreateWizardStepFrame(const QString& aIdentifier,
                                                                QWidget* aOwner) const
{
  return FindDatasource(aIdentifier).CreateWizardStepFrame(aOwner);
}

QString TCorvantiConfiguration2014DatasourcePool::GetSummary(const QString& aIdentifier,
                                                             const TSettings& aSettings) const
{
  // The settings should belong to the same identifier: with an unknown one they are handed to the
  // text file connector, whatever type they were saved for.
  return FindDatasource(aIdentifier).GetSummary(aSettings);
}

void TCorvantiConfiguration2014DatasourcePool::RequestData(const QString& aIdentifier,
                                                           const QString& aRequestIdentifier, int aCount,
                                                           const TSettings& aSettings) const
{
  // The connector takes the settings before the count, the reverse of this method. It puts its own
  // Identifier() into the message, so a request for an unknown type goes out as a text file
  // request. The message then returns through the lambda set in the constructor to the pool's send
  // event.
  FindDatasource(aIdentifier).RequestData(aRequestIdentifier, aSettings, aCount);
}

void TCorvantiConfiguration2014DatasourcePool::RequestInfo(const QString& aIdentifier,
                                                           const QString& aRequestIdentifier,
                                                           const QString& aInfo,
                                                           const TSettings& aSettings) const
{
  // Here too the order differs: the connector wants the settings before aInfo. Both aInfo and
  // aRequestIdentifier are QStrings, so the compiler would not notice if they were swapped. The
  // fallback and the way back to the send event are the same as in RequestData.
  FindDatasource(aIdentifier).RequestInfo(aRequestIdentifier, aSettings, aInfo);
}
