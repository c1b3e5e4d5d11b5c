#pragma once

#include "communication/CommunicationRecords.h"
#include "wizard/ConfigurationStep.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// One loaded application preset and the ways it offers to link the application.

struct TStepHeaderRecord
{
  TCorvanti2014ConfigurationStepEnum Step = eCorvanti2014ConfigurationStepUndefined;
  QString Header;
};
using TStepHeaderRecordArray = QList<TStepHeaderRecord>;

// Source field labels per field type, indexed by TCorvanti2014CommunicationDatasourceFieldTypeEnum.
using TFieldTypesArray =
    std::array<QStringList, eCorvanti2014CommunicationDatasourceFieldTypeCustomField + 1>;

using TCorvanti2014ConfigurationStepEnumArray = QList<TCorvanti2014ConfigurationStepEnum>;

struct TCorvanti2014ConfigurationApplicationDatasourceRecord
{
  QString Id;             // also the caption of its button when a preset offers several entries
  QString Description;    // translated; hint of that button
  QString DatasourceType; // connector identifier, or "none" for a preset that only installs scripts
  TCorvanti2014CommunicationIdentifierValueRecordArray BaseSettings;
  TFieldTypesArray FieldTypes;
  QStringList EnabledScripts;
  QStringList DisabledScripts;
  QString OpenScript; // opened in the script wizard when the scripts page shows; empty for none
  bool OpenScriptKeys = false;
  TCorvanti2014ConfigurationStepEnumArray SkipSteps;
  TStepHeaderRecordArray StepHeaders;
  TStepHeaderRecordArray StepSubHeaders;
  QStringList DefaultClientNotification; // one template line per entry
  QStringList DefaultClientNotificationRequiredFields;
};
using TCorvanti2014ConfigurationApplicationDatasourceRecordArray =
    QList<TCorvanti2014ConfigurationApplicationDatasourceRecord>;

struct TCorvanti2014ConfigurationApplicationRecord
{
  QString DisplayName;
  TCorvanti2014ConfigurationApplicationDatasourceRecordArray Datasources;
};
