#pragma once

#include "wizard/recognition/VirtualColumnDefinition.h"

#include <QString>

class TNumberWizard2013;

// What the fields page decides from the fields and their sample values, kept apart from its
// widgets: which columns hold phone numbers, how a sample is shown, and whether the fields may be
// stored.

// True when aValue reads like a phone number: at least five characters, still more than four once
// one pair of enclosing double (or else single) quotes is taken off, and nothing left but digits,
// spaces and # ( ) * + - ?.
bool LooksLikePhoneNumber(const QString& aValue);

// True when every non-blank value of column aColumn looks like a phone number and there is at
// least one such value. Rows too short for the column count as blank.
bool ColumnLooksLikePhoneNumbers(const TPreviewRows& aRows, int aColumn);

// How a sample value is listed: a phone number (longer than five characters) in the international
// form of aNumberWizard's home country and area, with "+" in front once it has six characters or
// more; anything else as it is.
QString SampleDisplayValue(const QString& aValue, bool aPhoneNumberColumn, TNumberWizard2013& aNumberWizard);

// Why the fields cannot be stored (English, with "$Field" still in it), empty when they can.
// aField receives the text for "$Field": the repeated label in lower case.
QString DatasourceFieldsStopReason(const TDatasourceFieldRecordArray& aFields, QString& aField);

// The index of a stored type name in the type lists, ignoring case; Custom field for any other.
int FieldTypeIndex(const QString& aFieldType);
