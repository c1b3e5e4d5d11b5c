#pragma once

#include "communication/CommunicationRecords.h"
#include "scripts/ScriptAvailabilityRecord.h"

#include <QString>

// JSON views of what the script files give, for people who write or check such files. Every
// member is written, also when it holds its initial value, so a reader sees what was read.

// The script object as it goes to the server, followed by the member "CSDParamDefinitions":
// an array of {"Identifier", "DefaultValue", "ValueType", "PresentationType", "Options"}.
QString ScriptWithDefinitionsToJson(const TCorvanti2014CommunicationReplicatorScriptRecord& aScript);

// {"Caption", "UnlinkedScript", "RequiredRecognitionFields", "RequiredRecognitionTypes"}, the
// types by their stored names ("Phone number", ...).
QString ScriptAvailabilityToJson(const TScriptAvailabilityRecord& aAvailability);

// Names of the parameter enumerations: "Boolean", "Integer", "String" and "Checkbox", "Edit",
// "EditPassword", "Listbox", "ListboxFixed".
QString CSDParamValueTypeName(TCorvanti2014CommunicationCSDParamValueTypeEnum aType);
QString CSDParamPresentationTypeName(TCorvanti2014CommunicationCSDParamPresentationTypeEnum aType);
