#pragma once

#include "communication/CommunicationRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the script list shows of one script file, and for which recognitions it is offered.
struct TScriptAvailabilityRecord
{
  QString Caption;
  bool UnlinkedScript = false; // may be offered for scripts that belong to no recognition
  QStringList RequiredRecognitionFields;
  QList<TCorvanti2014CommunicationDatasourceFieldTypeEnum> RequiredRecognitionTypes;
};

// True when a script with these rules may be offered for a recognition with the data-source
// fields aFields (empty for scripts that belong to no recognition): it allows unlinked use or
// there are fields, every required label names a field (ignoring case), and every required type
// is the type of some field.
bool ScriptIsAvailable(const TScriptAvailabilityRecord& aAvailability,
                       const TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray& aFields);
