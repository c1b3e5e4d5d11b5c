#pragma once

#include "communication/CommunicationRecords.h"

#include <QString>

// The comma-text form of an identifier/value list, as macro libraries take their parameters:
// "name=value" items separated by ","; an item holding a space, a comma or a quotation mark is
// quoted, inner quotation marks doubled. Booleans are "-1" (true) and "0" (false), real numbers
// use the user's decimal separator. Pairs with an empty identifier, an empty value or a value
// without a text form are left out; a repeated identifier replaces the earlier value in place.
QString IdentifierValuesToCommaText(const TCorvanti2014CommunicationIdentifierValueRecordArray& aList);
