#pragma once

#include "datasources/CorvantiConfiguration2014Datasource.h"

#include <array>
#include <memory>

// One instance of every connector, in catalogue order, for the whole run. Every operation that
// takes an identifier reaches some connector: an unknown one falls back to the text file.
class TCorvantiConfiguration2014DatasourcePool
{
public:
  using TSettings = TCorvantiConfiguration2014Datasource::TSettings;
  using TStringToBooleanEvent = TCorvantiConfiguration2014Datasource::TStringToBooleanEvent;
  using TStringToStringEvent = TCorvantiConfiguration2014Datasource::TStringToStringEvent;

  static constexpr int DatasourceCount = 52;
  // The fallback connector's identifier.
  static QString TextFileIdentifier() { return QStringLiteral("csv/text file"); }

  TCorvantiConfiguration2014DatasourcePool();
  ~TCorvantiConfiguration2014DatasourcePool();
  TCorvantiConfiguration2014DatasourcePool(const TCorvantiConfiguration2014DatasourcePool&) = delete;
  TCorvantiConfiguration2014DatasourcePool&
  operator=(const TCorvantiConfiguration2014DatasourcePool&) = delete;

  int DatasourceTypeCount() const { return DatasourceCount; }
  // Empty for an index outside 0..51.
  QString GetDatasourceTypeIdentifier(int aIndex) const;
  QString GetDatasourceTypeHeader(const QString& aIdentifier) const;
  QString GetDatasourceTypeSubheader(const QString& aIdentifier) const;
  bool GetDatasourceTypeBaseMethod(const QString& aIdentifier) const;
  bool GetDatasourceTypeCloudMethod(const QString& aIdentifier) const;
  bool GetDatasourceTypeHiddenMethod(const QString& aIdentifier) const;
  TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(const QString& aIdentifier,
                                                            QWidget* aOwner) const;
  QString GetSummary(const QString& aIdentifier, const TSettings& aSettings) const;
  void RequestData(const QString& aIdentifier, const QString& aRequestIdentifier, int aCount,
                   const TSettings& aSettings) const;
  void RequestInfo(const QString& aIdentifier, const QString& aRequestIdentifier, const QString& aInfo,
                   const TSettings& aSettings) const;

  // The first connector with exactly that identifier (case-sensitive), else the text file.
  const TCorvantiConfiguration2014Datasource& FindDatasource(const QString& aIdentifier) const;

  void OnSendToCrmConnector(TStringToBooleanEvent aEvent) { mSendToCrmConnectorEvent = std::move(aEvent); }
  void OnTranslate(TStringToStringEvent aEvent) { mTranslateEvent = std::move(aEvent); }

private:
  std::array<std::unique_ptr<TCorvantiConfiguration2014Datasource>, DatasourceCount> mDatasources;
  const TCorvantiConfiguration2014Datasource* mTextFile = nullptr;
  TStringToBooleanEvent mSendToCrmConnectorEvent;
  TStringToStringEvent mTranslateEvent;
};
