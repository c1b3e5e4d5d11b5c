#include "scripts/wizard/ScriptTypePlaceholders.h"

#include "communication/CommunicationVocabulary.h"

QString BindTypePlaceholders(const QString& aText,
                             const TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray& aFields)
{
  QString text = aText;
  // In field order, so that the first of two fields of one type wins: once it has replaced the
  // placeholder, nothing is left for the second.
  for (const auto& field : aFields) {
    if (field.FieldType.isEmpty())
      continue;
    text.replace(QStringLiteral("%(") + field.FieldType + QLatin1Char(')'),
                 QStringLiteral("$(") + field.FieldLabel + QLatin1Char(')'), Qt::CaseInsensitive);
  }
  for (const QString& typeName : FieldTypeStoredNames())
    text.remove(QStringLiteral("%(") + typeName + QLatin1Char(')'), Qt::CaseInsensitive);
  return text;
}
