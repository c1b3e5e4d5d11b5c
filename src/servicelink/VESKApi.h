#pragma once

#include "communication/CommunicationRecords.h"
#include "communication/VESKIntegrationProgressInfoRecord.h"
#include "json/JsonValue.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The protocol spoken with the local Recognition Synchronization Service: builds every message
// the tool sends and interprets every message the service sends back. It never sends anything
// itself; the application object hands the texts to the pipe endpoint. Main thread only; the
// events fire synchronously from the Process... calls.
class TDataProtection;

class TVESKApi
{
public:
  using TNotifyEvent = std::function<void(TVESKApi* aSender)>;
  using TStringEvent = std::function<void(TVESKApi* aSender, const QString& aText)>;
  // aResult is valid only while the event runs; nullptr when the message carried no result.
  using TGetDataResponseEvent = std::function<void(TVESKApi* aSender, const QString& aId,
                                                   const TJsonValue* aResult, const QString& aError)>;
  using TGetInfoResponseEvent = TGetDataResponseEvent;

  // The branding values the sign-in and extra-pass messages carry.
  struct TBrandingValues
  {
    QString Product = QStringLiteral("Corvanti");
    QString SigninMethod = QStringLiteral("Corvanti");
    QString PasswordEncryption = QStringLiteral("none");
  };

  // aProtection protects the password of the sign-in message for this machine.
  explicit TVESKApi(std::shared_ptr<const TDataProtection> aProtection) : mProtection(std::move(aProtection))
  {
  }

  void SetBrandingValues(TBrandingValues aValues) { mBranding = std::move(aValues); }

  // Message builders.
  static QString CheckSchedulerMessage();
  static QString GetDataMessage(const QString& aRequestId, const QString& aDatasourceType,
                                const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings,
                                int aCount);
  static QString GetInfoMessage(const QString& aRequestId, const QString& aDatasourceType,
                                const TCorvanti2014CommunicationIdentifierValueRecordArray& aSettings,
                                const QString& aInfo);
  static QString GetPipeExtraPassMessage(const QString& aUserSecurityId, const QString& aProduct);
  static QString SetDatasourceSettingsLocalMessage(const QString& aIntegrationGuid,
                                                   const QString& aDatasourceSettings);
  // The password travels protected for this machine with the storage entropy inside a message
  // that is itself protected with the extra pass.
  QString SignInMessage(const QString& aUserName, const QString& aPassword) const;
  static QString SignOutMessage();

  // Protection of the pipe traffic with the per-sign-in extra pass (76 bytes: the UTF-16LE text
  // of a GUID in braces). Protect gives Base64 lines; empty when protecting fails.
  static QByteArray ExtraPassBytes(const QString& aGuidText);
  static QString ProtectMessage(const TDataProtection& aProtection, const QString& aMessage,
                                const QByteArray& aExtraPass);
  // {"Event":"authme"} passes unchanged; anything else is unprotected and cut back to its last
  // "}"; empty when it cannot be unprotected.
  static QString UnprotectMessage(const TDataProtection& aProtection, const QString& aText,
                                  const QByteArray& aExtraPass);

  void ProcessVESKMessage(const QString& aMessage);
  void ProcessProgressUrl(const QString& aMessage);
  void SimulatedProgressEvent(const QString& aIntegrationGuid, const QString& aTaskStatus,
                              const QString& aProgressInfoStatus, const QString& aFailReason,
                              qint32 aProgressInfoRecords, double aProgressInfoPercentage);
  void ClearCompletedMessages();

  TVESKIntegrationProgressInfoRecord GetVESKIntegrationProgressInfo(const QString& aIntegrationGuid) const;
  TVESKIntegrationProgressInfoRecord VESKIntegrationProgressInfo(const QString& aIntegrationGuid) const
  {
    return GetVESKIntegrationProgressInfo(aIntegrationGuid);
  }
  const QString& VESKSignedInAs() const { return mVESKSignedInAs; }

  void OnAuthMe(TNotifyEvent aEvent) { mAuthMeEvent = std::move(aEvent); }
  void OnGetDataResponse(TGetDataResponseEvent aEvent) { mGetDataResponseEvent = std::move(aEvent); }
  void OnGetInfoResponse(TGetInfoResponseEvent aEvent) { mGetInfoResponseEvent = std::move(aEvent); }
  void OnIntegrationStateChanged(TStringEvent aEvent) { mIntegrationStateChangedEvent = std::move(aEvent); }
  void OnSendSigninData(TNotifyEvent aEvent) { mSendSigninDataEvent = std::move(aEvent); }
  void OnSetLocalDatasourceSettings(TStringEvent aEvent)
  {
    mSetLocalDatasourceSettingsEvent = std::move(aEvent);
  }
  void OnShowLogs(TNotifyEvent aEvent) { mShowLogsEvent = std::move(aEvent); }
  void OnStateChanged(TNotifyEvent aEvent) { mStateChangedEvent = std::move(aEvent); }

private:
  using TStateEntry = std::pair<QString, TVESKIntegrationProgressInfoRecord>;

  void ProcessSignedIn(const TJsonValue& aMessage);
  void ProcessKeepAlive(const TJsonValue& aMessage);
  void ProcessWizardGetInfoResponse(const TJsonValue& aMessage);
  void ProcessLocalDatasourceSettings(const TJsonValue& aMessage);
  // Stores or clears the state a progress object describes; aRemoveFinished decides whether
  // "Completed" and "Cancelled" clear the state (events) or are kept (progress addresses).
  void ApplyProgress(const TJsonValue& aProgress, bool aRemoveFinished);
  void StoreState(const QString& aIntegrationGuid, TVESKIntegrationProgressInfoRecord aState);
  void RemoveState(const QString& aIntegrationGuid);
  std::vector<TStateEntry>::iterator FindState(const QString& aIntegrationGuid);
  std::vector<TStateEntry>::const_iterator FindState(const QString& aIntegrationGuid) const;

  void FireNotify(const TNotifyEvent& aEvent)
  {
    if (aEvent)
      aEvent(this);
  }
  void FireIntegrationStateChanged(const QString& aIntegrationGuid);

  std::shared_ptr<const TDataProtection> mProtection;
  TBrandingValues mBranding;
  QString mVESKSignedInAs;
  std::vector<TStateEntry> mVESKIntegrationStates; // in the order they were first stored

  TNotifyEvent mAuthMeEvent;
  TGetDataResponseEvent mGetDataResponseEvent;
  TGetInfoResponseEvent mGetInfoResponseEvent;
  TStringEvent mIntegrationStateChangedEvent;
  TNotifyEvent mSendSigninDataEvent;
  TStringEvent mSetLocalDatasourceSettingsEvent;
  TNotifyEvent mShowLogsEvent;
  TNotifyEvent mStateChangedEvent;
};
