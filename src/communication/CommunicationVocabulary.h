#pragma once

#include "communication/CommunicationRecords.h"

#include <QString>
#include <QStringList>

// The fixed words the records travel with: operation names of the web API, call field names,
// synchronization intervals and the text forms of the enumerations.

// Operation names of the web API in their fixed order; the last entry is empty.
const QStringList& CommunicationOperationNames();

// Keys of a script's CallFields (and of the test values), in their fixed order.
const QStringList& CallFieldIdentifiers();

// AutoUpdateFlags values in order: "", "hour", "day", "week".
const QStringList& AutoUpdateFlagValues();
// The texts dialogs show for them, in the same order.
const QStringList& AutoUpdateFlagTexts();
// Index into the two lists above; a value that is none of them counts as "day".
int AutoUpdateFlagIndex(const QString& aValue);
// Text shown for a value (unknown values are shown as "day").
QString AutoUpdateFlagText(const QString& aValue);

// Text forms of the enumerations.
QString ScriptTypeText(TCorvanti2014CommunicationReplicatorScriptTypeEnum aType);      // None -> ""
QString FieldTypeStoredName(TCorvanti2014CommunicationDatasourceFieldTypeEnum aType);  // "Uri"
QString FieldTypeDisplayName(TCorvanti2014CommunicationDatasourceFieldTypeEnum aType); // "URI"
QString ApplicationText(TCorvanti2014CommunicationApplicationEnum aApplication);       // Unknown -> ""
QString UpdateTypeText(TCorvanti2014CommunicationCommandReplicatorInfoUpdateEnum aUpdateType);
QString LogTypeTag(TCorvanti2014CommunicationLogTypeEnum aLogType); // "[WE]", "[PIPE]", ...

// All text forms in declaration order (index = ordinal).
const QStringList& ScriptTypeTexts();
const QStringList& FieldTypeStoredNames();
const QStringList& FieldTypeDisplayNames();
const QStringList& ApplicationTexts();
const QStringList& UpdateTypeTexts();
const QStringList& LogTypeTags();
