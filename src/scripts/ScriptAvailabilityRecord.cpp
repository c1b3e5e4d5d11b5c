/*
 * Decides whether a script may be offered by testing its rules against the fields of a
 * recognition; the first rule that fails settles the answer.
 */
#include "scripts/ScriptAvailabilityRecord.h"

#include <algorithm>

bool ScriptIsAvailable(const TScriptAvailabilityRecord& aAvailability,
                       const TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray& aFields)
{
  if (!aAvailability.UnlinkedScript && aFields.isEmpty())
    return false;
  // With no fields at all nothing can be found, so an unlinked script passes only when both lists
  // of requirements are empty. One field may satisfy several requirements.
  for (const QString& label : aAvailability.RequiredRecognitionFields) {
    const bool found = std::any_of(aFields.cbegin(), aFields.cend(), [&label](const auto& aField) {
      return aField.FieldLabel.compare(label, Qt::CaseInsensitive) == 0;
    });
    if (!found)
      return false;
  }
  for (const TCorvanti2014CommunicationDatasourceFieldTypeEnum type :
       aAvailability.RequiredRecognitionTypes) {
    const bool found = std::any_of(aFields.cbegin(), aFields.cend(), [type](const auto& aField) {
      return FieldTypeFromText(aField.FieldType) == type;
    });
    if (!found)
      return false;
  }
  return true;
}
