#pragma once

#include "communication/CommunicationRecords.h"
#include "json/JsonWriter.h"

#include <QString>

// Records -> JSON texts for the web API and the local synchronization service. Every writer
// gives compact, pure-ASCII JSON with the members in a fixed order; scalar members that hold
// their default are left out, nested objects and arrays are always written.

// Request bodies.
QString CommandGetTokenToJson(const TCorvanti2014CommunicationCommandGetTokenRecord& aRecord);
QString
CommandIntegrationCreateToJson(const TCorvanti2014CommunicationCommandIntegrationCreateRecord& aRecord);
QString
CommandIntegrationUpdateToJson(const TCorvanti2014CommunicationCommandIntegrationUpdateRecord& aRecord);
QString CommandLogToJson(const TCorvanti2014CommunicationCommandLogRecord& aRecord);

// An identifier/value list as one object (also kept on this computer on its own).
QString IdentifierValuesToJson(const TCorvanti2014CommunicationIdentifierValueRecordArray& aList);

// A single script object.
QString ReplicatorScriptToJson(const TCorvanti2014CommunicationReplicatorScriptRecord& aScript);

// Reply bodies, written in the same style (the reference web services and the operator tool
// produce them; the program itself only reads them). Date-times are "yyyy-mm-dd hh:nn:ss"
// texts, or JSON numbers when aNumericDates is set (the create reply).
QString EventGetTokenResultToJson(const TCorvanti2014CommunicationEventGetTokenResultRecord& aRecord);
QString EventProductResultToJson(const TCorvanti2014CommunicationEventProductResultRecord& aRecord);
QString
EventReplicatorListResultToJson(const TCorvanti2014CommunicationEventReplicatorListResultRecord& aRecord,
                                bool aNumericDates = false);

// The nested objects, written into an open writer (as a value: after Key() or inside an array).
void WriteIdentifierValues(TJsonWriter& aWriter,
                           const TCorvanti2014CommunicationIdentifierValueRecordArray& aList);
// The members of an identifier/value object only, into an object the caller opened (for objects
// that carry further members after the list).
void WriteIdentifierValueMembers(TJsonWriter& aWriter,
                                 const TCorvanti2014CommunicationIdentifierValueRecordArray& aList);
void WriteNotificationTemplate(TJsonWriter& aWriter,
                               const TCorvanti2014CommunicationNotificationTemplateRecord& aTemplate);
void WriteDatasourceField(TJsonWriter& aWriter,
                          const TCorvanti2014CommunicationReplicatorDatasourceFieldRecord& aField);
void WriteKeystroke(TJsonWriter& aWriter,
                    const TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord& aKeystroke);
void WriteReplicatorScript(TJsonWriter& aWriter,
                           const TCorvanti2014CommunicationReplicatorScriptRecord& aScript);
void WriteIntegrationBase(TJsonWriter& aWriter,
                          const TCorvanti2014CommunicationIntegrationBaseRecord& aSettings);
void WriteReplicatorInfo(TJsonWriter& aWriter,
                         const TCorvanti2014CommunicationEventReplicatorInfoRecord& aInfo,
                         bool aNumericDates);
