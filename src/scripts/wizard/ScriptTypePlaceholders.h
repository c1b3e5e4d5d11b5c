#pragma once

#include "communication/CommunicationRecords.h"

#include <QString>

// Predefined scripts name recognition fields by their type ("%(Phone number)") because the file
// cannot know the labels of a user's recognition. This binds them to the recognition at hand: each
// "%(" + type + ")" becomes "$(" + label + ")" of the first field of that type (ignoring case);
// placeholders of a type the recognition lacks are removed.
QString BindTypePlaceholders(const QString& aText,
                             const TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray& aFields);
