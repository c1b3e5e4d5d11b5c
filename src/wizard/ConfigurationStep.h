#pragma once

#include <QString>
#include <QStringList>

// The pages of both wizards. Presets name them by the texts of ConfigurationStepName().
enum TCorvanti2014ConfigurationStepEnum {
  eCorvanti2014ConfigurationStepApplication,
  eCorvanti2014ConfigurationStepApplicationDatasource,
  eCorvanti2014ConfigurationStepClientNotification,
  eCorvanti2014ConfigurationStepDatasourceFields,
  eCorvanti2014ConfigurationStepDatasourceInformation,
  eCorvanti2014ConfigurationStepDatasourceOptions,
  eCorvanti2014ConfigurationStepDatasourceSettings,
  eCorvanti2014ConfigurationStepDatasourceType,
  eCorvanti2014ConfigurationStepFinish,
  eCorvanti2014ConfigurationStepScripts,
  eCorvanti2014ConfigurationStepScriptCSDParams,
  eCorvanti2014ConfigurationStepScriptFindApplication,
  eCorvanti2014ConfigurationStepScriptKeystrokes,
  eCorvanti2014ConfigurationStepScriptOpenApplication,
  eCorvanti2014ConfigurationStepScriptOpenWebpage,
  eCorvanti2014ConfigurationStepScriptType,
  eCorvanti2014ConfigurationStepUndefined
};

// Name of a step in a preset ("application", "datasourcefields", ...); empty for Undefined.
QString ConfigurationStepName(TCorvanti2014ConfigurationStepEnum aStep);

// Step named exactly (case-sensitive) aName; Undefined for any other text.
TCorvanti2014ConfigurationStepEnum ConfigurationStepFromName(const QString& aName);
