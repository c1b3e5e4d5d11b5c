#pragma once

#include "wizard/ConfigurationApplicationRecord.h"

#include <QString>

// A loaded preset as JSON, every field of every datasource entry, for people who write or check
// presets: {"DisplayName", "Datasources":[{"Id", "Description", "DatasourceType", "BaseSettings"
// (identifier/value object), "FieldTypes" (object: stored type name -> labels, all ten types),
// "EnabledScripts", "DisabledScripts", "OpenScript", "OpenScriptKeys", "SkipSteps" (step names),
// "StepHeaders", "StepSubHeaders" ([{"Step", "Header"}]), "DefaultClientNotification",
// "DefaultClientNotificationRequiredFields"}]}.
QString ConfigurationApplicationToJson(const TCorvanti2014ConfigurationApplicationRecord& aRecord);
