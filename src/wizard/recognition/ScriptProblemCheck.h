#pragma once

#include "communication/CommunicationRecords.h"

#include <QString>

#include <functional>

// What is wrong with a script of a recognition: a "$(...)" placeholder that names no field of the
// recognition. The answer is the (translated) kind of place the placeholder sits in, ": " and the
// name as written; empty when the script is fine. aTranslate may be empty (English).
QString
ScriptProblemText(const TCorvanti2014CommunicationReplicatorScriptRecord& aScript,
                  const TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray& aDatasourceFields,
                  const std::function<QString(const QString& aText)>& aTranslate = nullptr);

// Whether aText holds a placeholder: a "$(" with a ")" after it. aName receives the text between
// the first "$(" and the first ")" after it (empty for "$()").
bool FindLeftoverPlaceholder(const QString& aText, QString* aName);
