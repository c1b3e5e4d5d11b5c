#pragma once

#include "communication/CommunicationRecords.h"
#include "json/JsonValue.h"

#include <QByteArray>
#include <QString>

// JSON replies -> records. Readers never throw: a text that is not JSON, or whose top level is
// not an object, gives the record in its initial state (an empty list for the list reply).
// Member names match exactly and the first of two equal names counts; a member of the wrong
// JSON kind counts as missing. Texts are UTF-8 (QByteArray) or already decoded (QString).

TCorvanti2014CommunicationEventGetTokenResultRecord EventGetTokenResultFromJson(const QByteArray& aUtf8);
TCorvanti2014CommunicationEventGetTokenResultRecord EventGetTokenResultFromJson(const QString& aText);

TCorvanti2014CommunicationEventProductResultRecord EventProductResultFromJson(const QByteArray& aUtf8);
TCorvanti2014CommunicationEventProductResultRecord EventProductResultFromJson(const QString& aText);

// The list reply with its date-times as "yyyy-mm-dd hh:nn:ss" texts (list, update, delete and
// background list requests). A reply without "InfoRecords", or with a recognition that lacks
// one of its nested members, gives an empty list and ServerTime 0.
TCorvanti2014CommunicationEventReplicatorListResultRecord
EventReplicatorListResultFromJson(const QByteArray& aUtf8);
TCorvanti2014CommunicationEventReplicatorListResultRecord
EventReplicatorListResultFromJson(const QString& aText);

// The same reply with its date-times as JSON numbers (the create request's reply).
TCorvanti2014CommunicationEventReplicatorListResultRecord
EventReplicatorListResultFromJsonNumericDates(const QByteArray& aUtf8);
TCorvanti2014CommunicationEventReplicatorListResultRecord
EventReplicatorListResultFromJsonNumericDates(const QString& aText);

// The list reply read through the ordered document. The streaming readers above must agree with
// it on every input; the tests and the fuzzer hold them to that.
TCorvanti2014CommunicationEventReplicatorListResultRecord
ReadReplicatorListResult(const TJsonValue& aDocument, bool aNumericDates);

// A single script object; a script without "CSDParams" or "Keystrokes" gives the initial script.
TCorvanti2014CommunicationReplicatorScriptRecord ReplicatorScriptFromJson(const QByteArray& aUtf8);
TCorvanti2014CommunicationReplicatorScriptRecord ReplicatorScriptFromJson(const QString& aText);

// An identifier/value object; anything else gives an empty list. Numbers come back as texts
// holding the number exactly as written.
TCorvanti2014CommunicationIdentifierValueRecordArray IdentifierValuesFromJson(const QByteArray& aUtf8);
TCorvanti2014CommunicationIdentifierValueRecordArray IdentifierValuesFromJson(const QString& aText);

// The nested readers, on a parsed value. Those returning bool give false when a member the
// object must have is missing or of the wrong kind.
TCorvanti2014CommunicationIdentifierValueRecordArray ReadIdentifierValues(const TJsonValue& aObject);
TCorvanti2014CommunicationNotificationTemplateRecord ReadNotificationTemplate(const TJsonValue& aObject);
TCorvanti2014CommunicationReplicatorDatasourceFieldRecord ReadDatasourceField(const TJsonValue& aObject);
TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord ReadKeystroke(const TJsonValue& aObject);
bool ReadReplicatorScript(const TJsonValue& aObject,
                          TCorvanti2014CommunicationReplicatorScriptRecord& aScript);
bool ReadReplicatorInfo(const TJsonValue& aObject, bool aNumericDates,
                        TCorvanti2014CommunicationEventReplicatorInfoRecord& aInfo);

// Reads a date-time text member ("yyyy-mm-dd hh:nn:ss"; anything else gives 0). Reading one
// switches the program-wide date and time formats to the web API forms.
TDateTime ReadDateTimeText(const TJsonValue& aObject, QStringView aName);
