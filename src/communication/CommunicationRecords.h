#pragma once

#include "communication/CommunicationDateTime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The plain value records the whole program passes around: what goes to and comes from the
// configuration web API and the local synchronization service. Every record is a struct whose
// default member initialisers are its initial values (so `T...Record r{};` is ready to use) and
// whose copies are deep (lists are values).
//
// Identifier/value values are QVariants: QString for text, qint64 for whole numbers, double for
// real numbers, bool for booleans and an invalid QVariant for "empty".

// ---------------------------------------------------------------------------------------------
// Enumerations (declaration order = ordinal, text forms in CommunicationVocabulary.h)

enum TCorvanti2014CommunicationReplicatorScriptTypeEnum {
  eCorvanti2014CommunicationReplicatorScriptTypeCSD,
  eCorvanti2014CommunicationReplicatorScriptTypeFindApplication,
  eCorvanti2014CommunicationReplicatorScriptTypeOpenApplication,
  eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage,
  eCorvanti2014CommunicationReplicatorScriptTypeNone
};

enum TCorvanti2014CommunicationDatasourceFieldTypeEnum {
  eCorvanti2014CommunicationDatasourceFieldTypePhoneNumber,
  eCorvanti2014CommunicationDatasourceFieldTypeName,
  eCorvanti2014CommunicationDatasourceFieldTypeEmail,
  eCorvanti2014CommunicationDatasourceFieldTypeAddress,
  eCorvanti2014CommunicationDatasourceFieldTypeCity,
  eCorvanti2014CommunicationDatasourceFieldTypeCountry,
  eCorvanti2014CommunicationDatasourceFieldTypeDestination,
  eCorvanti2014CommunicationDatasourceFieldTypeURI,
  eCorvanti2014CommunicationDatasourceFieldTypeOrganization,
  eCorvanti2014CommunicationDatasourceFieldTypeCustomField
};

enum TCorvanti2014CommunicationCSDParamValueTypeEnum {
  eCorvanti2014CommunicationCSDParamValueTypeBoolean,
  eCorvanti2014CommunicationCSDParamValueTypeInteger,
  eCorvanti2014CommunicationCSDParamValueTypeString
};

enum TCorvanti2014CommunicationCSDParamPresentationTypeEnum {
  eCorvanti2014CommunicationCSDParamPresentationTypeCheckbox,
  eCorvanti2014CommunicationCSDParamPresentationTypeEdit,
  eCorvanti2014CommunicationCSDParamPresentationTypeEditPassword,
  eCorvanti2014CommunicationCSDParamPresentationTypeListbox,
  eCorvanti2014CommunicationCSDParamPresentationTypeListboxFixed
};

enum TCorvanti2014CommunicationApplicationEnum {
  eCorvanti2014CommunicationApplicationClient,
  eCorvanti2014CommunicationApplicationRecognitionConfigurationTool,
  eCorvanti2014CommunicationApplicationCRMConnector,
  eCorvanti2014CommunicationApplicationUnknown
};

enum TCorvanti2014CommunicationCommandReplicatorInfoUpdateEnum {
  eCorvanti2014CommunicationCommandReplicatorInfoUpdateAll,
  eCorvanti2014CommunicationCommandReplicatorInfoUpdateApplicationName,
  eCorvanti2014CommunicationCommandReplicatorInfoUpdateClientNotification,
  eCorvanti2014CommunicationCommandReplicatorInfoUpdateEnabled,
  eCorvanti2014CommunicationCommandReplicatorInfoUpdateNumberSettings,
  eCorvanti2014CommunicationCommandReplicatorInfoUpdateScripts,
  eCorvanti2014CommunicationCommandReplicatorInfoUpdateSynchronizationInfo,
  eCorvanti2014CommunicationCommandReplicatorInfoUpdateSynchronize,
  eCorvanti2014CommunicationCommandReplicatorInfoUpdateReplicatorName
};

enum TCorvanti2014CommunicationLogTypeEnum {
  eCorvanti2014CommunicationLogTypeWendo,
  eCorvanti2014CommunicationLogTypeOska,
  eCorvanti2014CommunicationLogTypePellam,
  eCorvanti2014CommunicationLogTypeScheduler,
  eCorvanti2014CommunicationLogTypePlugin,
  eCorvanti2014CommunicationLogTypeMakeCall,
  eCorvanti2014CommunicationLogTypeVESKPipe,
  eCorvanti2014CommunicationLogTypeVESKDatasource,
  eCorvanti2014CommunicationLogTypeVESK,
  eCorvanti2014CommunicationLogTypeClient,
  eCorvanti2014CommunicationLogTypeLumo,
  eCorvanti2014CommunicationLogTypeOther
};

// ---------------------------------------------------------------------------------------------
// Records

// One identifier/value pair; the identifier is compared case-sensitively.
struct TCorvanti2014CommunicationIdentifierValueRecord
{
  QString Identifier;
  QVariant Value;
};
using TCorvanti2014CommunicationIdentifierValueRecordArray =
    QList<TCorvanti2014CommunicationIdentifierValueRecord>;

struct TCorvanti2014CommunicationReplicatorDatasourceFieldRecord
{
  QString FieldLabel;
  QString Identifier;
  QString FieldType; // stored field type name ("Phone number", ...), kept as text
  QString FieldDefinition;
  QString DefaultTestValue;
  bool Disabled = false;
};
using TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray =
    QList<TCorvanti2014CommunicationReplicatorDatasourceFieldRecord>;

struct TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord
{
  quint32 Modifiers = 0;
  quint32 VirtualKey = 0;
  QString ExtraValue;
};
using TCorvanti2014CommunicationReplicatorScriptKeystrokeRecordArray =
    QList<TCorvanti2014CommunicationReplicatorScriptKeystrokeRecord>;

// A macro parameter as the script's XML file defines it; never sent to the server.
struct TCorvanti2014CommunicationScriptCSDFieldRecord
{
  QString Identifier;
  QVariant DefaultValue;
  TCorvanti2014CommunicationCSDParamValueTypeEnum ValueType =
      eCorvanti2014CommunicationCSDParamValueTypeBoolean;
  TCorvanti2014CommunicationCSDParamPresentationTypeEnum PresentationType =
      eCorvanti2014CommunicationCSDParamPresentationTypeCheckbox;
  QStringList Options;
};
using TCorvanti2014CommunicationScriptCSDFieldRecordArray =
    QList<TCorvanti2014CommunicationScriptCSDFieldRecord>;

struct TCorvanti2014CommunicationReplicatorScriptRecord
{
  QString Name;
  QString SubHeader;
  TCorvanti2014CommunicationReplicatorScriptTypeEnum ScriptType =
      eCorvanti2014CommunicationReplicatorScriptTypeNone;
  QString XmlFile;
  bool Enabled = true;
  QString CSDFileName;
  TCorvanti2014CommunicationIdentifierValueRecordArray CSDParams;
  TCorvanti2014CommunicationScriptCSDFieldRecordArray CSDParamDefinitions;
  QString ApplicationCaption;
  QString ApplicationExePath;
  bool ApplicationStartWhenNotActive = false;
  QString ApplicationArguments;
  QString WebPage;
  TCorvanti2014CommunicationReplicatorScriptKeystrokeRecordArray KeyStrokes;
  bool XmlSkipKeys = false;
  bool IncludeRecognitionFields = false;
  bool IncludeCallFields = false;
  TCorvanti2014CommunicationIdentifierValueRecordArray RecognitionFields;
  TCorvanti2014CommunicationIdentifierValueRecordArray CallFields;
  bool AutoExecute = false;
  TDateTime LastModified = 0;
};
using TCorvanti2014CommunicationReplicatorScriptRecordArray =
    QList<TCorvanti2014CommunicationReplicatorScriptRecord>;

struct TCorvanti2014CommunicationNotificationTemplateRecord
{
  QString Header;
  QStringList Body;
};

struct TCorvanti2014CommunicationCommandGetTokenRecord
{
  TCorvanti2014CommunicationApplicationEnum ApplicationType = eCorvanti2014CommunicationApplicationUnknown;
  QString SigninMethod;
  QString SigninMethodUrl;
  QString ProductName;
  QString ComputerDescription;
  QString SessionCookie;
};

struct TCorvanti2014CommunicationIntegrationBaseRecord
{
  QString IntegrationGuid;
  QString ApplicationName;
  TCorvanti2014CommunicationIdentifierValueRecordArray NumberSettings;
  TCorvanti2014CommunicationNotificationTemplateRecord NotificationTemplate;
  QString DatasourceType;
  TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray DatasourceFields;
  TCorvanti2014CommunicationIdentifierValueRecordArray DatasourceSettings;
  TCorvanti2014CommunicationReplicatorScriptRecordArray Scripts;
  TCorvanti2014CommunicationIdentifierValueRecordArray WizardSettings;
  QString AutoUpdateFlags;
  bool Enabled = true;
};

struct TCorvanti2014CommunicationCommandIntegrationCreateRecord
{
  QString UserGuid;
  QString TenantGuid;
  TCorvanti2014CommunicationIntegrationBaseRecord IntegrationSettings;
  QString ComputerName;
  QString WindowsUserName;
};

struct TCorvanti2014CommunicationCommandIntegrationUpdateRecord
{
  QString UserGuid;
  QString TenantGuid;
  TCorvanti2014CommunicationIntegrationBaseRecord IntegrationSettings;
  TCorvanti2014CommunicationCommandReplicatorInfoUpdateEnum UpdateType =
      eCorvanti2014CommunicationCommandReplicatorInfoUpdateAll;
  QString ComputerName;
  QString WindowsUserName;
};

// A recognition as the wizard builds it; turned into a create or update command before sending.
struct TCorvanti2014CommunicationCommandReplicatorInfoRecord
{
  QString TenantGuid;
  QString SecurityToken;
  TDateTime SecurityTokenExpirationTime = 0;
  QString ComputerName;
  QString WindowsUserName;
  QString ReplicatorId;
  TCorvanti2014CommunicationCommandReplicatorInfoUpdateEnum UpdateType =
      eCorvanti2014CommunicationCommandReplicatorInfoUpdateAll;
  QString ApplicationName;
  bool Enabled = true;
  QString AutoUpdateFlags;
  TCorvanti2014CommunicationIdentifierValueRecordArray NumberSettings;
  TCorvanti2014CommunicationNotificationTemplateRecord NotificationTemplate;
  QString DatasourceType;
  TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray DatasourceFields;
  TCorvanti2014CommunicationIdentifierValueRecordArray DatasourceSettings;
  TCorvanti2014CommunicationReplicatorScriptRecordArray Scripts;
  TCorvanti2014CommunicationIdentifierValueRecordArray WizardSettings;
  QString LogInfo;
};

struct TCorvanti2014CommunicationCommandLogRecord
{
  QString UserGuid;
  QString ClientTime; // local time as "yyyy-mm-dd hh:nn:ss"
  QString Email;
  QString TenantGuid;
  TCorvanti2014CommunicationLogTypeEnum MessageType = eCorvanti2014CommunicationLogTypeWendo;
  QString Message;
};

struct TCorvanti2014CommunicationEventGetTokenResultRecord
{
  QString Exception;
  QString ImportantMessage;
  QString SecurityToken;
  QString SigninMethod;
  QString SessionCookie;
  TDateTime SecurityTokenExpirationTime = 0;
  QString Email;
  QString UserName;
  QString UserGuid;
  QString TenantName;
  QString TenantGuid;
  QString BrandName;
  QString BrandLogoUrl;
  QString BrandWebsiteUrl;
  QString BrandSupportUrl;
  QString CurrentVersion;
  QString CurrentVersionUpdateLink;
  QString BetaVersions;
  QString ApiSettings;
  QString UserSettings;
  QString Host;
  QString BrisolHost;
};

struct TCorvanti2014CommunicationEventProductResultRecord
{
  QString Product;
  QString Application;
  QString CurrentVersion;
  QString CurrentVersionUpdateLink;
  QString BetaVersions;
};

// A recognition as the configuration web API sends it.
struct TCorvanti2014CommunicationEventReplicatorInfoRecord
{
  QString ReplicatorId;
  QString ApplicationName;
  bool Enabled = false;
  QString AutoUpdateFlags;
  TCorvanti2014CommunicationIdentifierValueRecordArray NumberSettings;
  TCorvanti2014CommunicationNotificationTemplateRecord NotificationTemplate;
  QString DatasourceType;
  TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray DatasourceFields;
  TCorvanti2014CommunicationIdentifierValueRecordArray DatasourceSettings;
  TCorvanti2014CommunicationReplicatorScriptRecordArray Scripts;
  TCorvanti2014CommunicationIdentifierValueRecordArray WizardSettings;
  QString LastUpdateRemark;
  TDateTime LastUpdateStarted = 0;
  TDateTime LastUpdateFinished = 0;
  TDateTime NextUpdate = 0;
  TDateTime SynchronizedTimeStamp = 0;
  qint32 RecordCount = -1; // -1: the server gave no count
  QString ProgressUrl;
  QString CreatorComputerName;
  QString CreatorWindowsUserName;
  bool AutoUpdateDelta = false;
};
using TCorvanti2014CommunicationEventReplicatorInfoRecordArray =
    QList<TCorvanti2014CommunicationEventReplicatorInfoRecord>;

struct TCorvanti2014CommunicationEventReplicatorListResultRecord
{
  TCorvanti2014CommunicationEventReplicatorInfoRecordArray InfoRecords;
  TDateTime ServerTime = 0;
};

// ---------------------------------------------------------------------------------------------
// Lookups

// Value of the first pair whose identifier equals aIdentifier exactly, else aDefault.
QVariant GetIdentifierValue(const TCorvanti2014CommunicationIdentifierValueRecordArray& aList,
                            const QString& aIdentifier, const QVariant& aDefault = QVariant());

// Overwrites the value of the first pair with that identifier, or appends a new pair.
void SetIdentifierValue(TCorvanti2014CommunicationIdentifierValueRecordArray& aList,
                        const QString& aIdentifier, const QVariant& aValue);

// Script type of a text form, ignoring case ("" is None); None when no text form matches.
TCorvanti2014CommunicationReplicatorScriptTypeEnum ScriptTypeFromText(const QString& aText);

// Field type of a stored or display name, ignoring case; CustomField when nothing matches.
TCorvanti2014CommunicationDatasourceFieldTypeEnum FieldTypeFromText(const QString& aText);

TCorvanti2014CommunicationCommandLogRecord NewCommandLogRecord(const QString& aUserGuid,
                                                               const QString& aTenantGuid,
                                                               const QString& aEmail, const QString& aMessage,
                                                               TCorvanti2014CommunicationLogTypeEnum aLogType,
                                                               TDateTime aDateTime);

// ---------------------------------------------------------------------------------------------
// Equality, used to decide whether the user changed something. Text comparisons are exact.

// Same count and every pair of each list finds a pair with the same identifier (first match)
// and an equal value in the other; order does not matter.
bool IdentifierValuesEqual(const TCorvanti2014CommunicationIdentifierValueRecordArray& aLeft,
                           const TCorvanti2014CommunicationIdentifierValueRecordArray& aRight);

// Position by position; DefaultTestValue and Disabled are not compared.
bool DatasourceFieldsEqual(const TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray& aLeft,
                           const TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray& aRight);

bool KeystrokesEqual(const TCorvanti2014CommunicationReplicatorScriptKeystrokeRecordArray& aLeft,
                     const TCorvanti2014CommunicationReplicatorScriptKeystrokeRecordArray& aRight);

bool CSDFieldsEqual(const TCorvanti2014CommunicationScriptCSDFieldRecordArray& aLeft,
                    const TCorvanti2014CommunicationScriptCSDFieldRecordArray& aRight);

// Position by position; XmlSkipKeys, IncludeRecognitionFields, IncludeCallFields,
// RecognitionFields and CallFields are run-time values and are not compared.
bool ScriptsEqual(const TCorvanti2014CommunicationReplicatorScriptRecordArray& aLeft,
                  const TCorvanti2014CommunicationReplicatorScriptRecordArray& aRight);

bool NotificationTemplatesEqual(const TCorvanti2014CommunicationNotificationTemplateRecord& aLeft,
                                const TCorvanti2014CommunicationNotificationTemplateRecord& aRight);
