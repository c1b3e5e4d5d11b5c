/*
 * Fetches a user key ahead of the data request. FinishConfiguration drops the old key and asks for
 * a new one; the answer comes back through DatasourceRequestInfoResponse, which stores it in
 * mUserKey and starts the data request, and DatasourceSettings adds it to what the form supplies.
 * Answers to other info requests go straight to the form frame.
 */
#include "datasources/connectors/WizardStepDataSourceSettingsRedtailFrame.h"

#include "datasources/connectors/WizardStepDataSourceSettingsCatalogueFrames.h"
#include "json/JsonValue.h"

namespace {

const QString UserKeyResource = QStringLiteral("UserKey");

} // namespace

TWizardStepDataSourceSettingsRedtailFrame::TWizardStepDataSourceSettingsRedtailFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier)
    : TWizardStepDataSourceSettingsFormFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier,
                                             DatasourceSettingsFormOf(QStringLiteral("Redtail")))
{
}

bool TWizardStepDataSourceSettingsRedtailFrame::FinishConfiguration()
{
  // Outside the idle state nothing is started, so a repeated call cannot send a second key
  // request. The result is false either way because the outcome only arrives later, in
  // DatasourceRequestInfoResponse.
  if (State() == eDataSourceSettingsFrameStateIdle) {
    mUserKey.clear();
    StartInfoRequest(UserKeyResource);
    ShowCheckingState();
  }
  return false;
}

void TWizardStepDataSourceSettingsRedtailFrame::DatasourceRequestInfoResponse(const QString& aFailReason,
                                                                              const TJsonValue* aInfoResult)
{
  if (WaitingForInfo() != UserKeyResource) {
    TWizardStepDataSourceSettingsFormFrame::DatasourceRequestInfoResponse(aFailReason, aInfoResult);
    return;
  }
  if (!aFailReason.isEmpty()) {
    ShowState(aFailReason, false);
    TWizardStepDataSourceSettingsFormFrame::DatasourceRequestInfoResponse(aFailReason, aInfoResult);
    return;
  }
  const TJsonValue* result = aInfoResult != nullptr ? aInfoResult->Find(u"Result") : nullptr;
  // The key may come as a string or a number. A missing answer, a missing Result or another kind
  // of value gives an empty key, which is reported below.
  mUserKey = result != nullptr && (result->IsString() || result->IsNumber()) ? result->Text() : QString();
  // The base deals with the answer before StartDataRequest begins the next request; mUserKey is
  // already set by then.
  TWizardStepDataSourceSettingsFormFrame::DatasourceRequestInfoResponse(aFailReason, aInfoResult);
  if (mUserKey.isEmpty())
    ShowState(Translate(QStringLiteral("Unable to create userkey")), false);
  else
    StartDataRequest();
}

TWizardStepDataSourceSettingsFrame::TSettings
TWizardStepDataSourceSettingsRedtailFrame::DatasourceSettings() const
{
  TSettings settings = TWizardStepDataSourceSettingsFormFrame::DatasourceSettings();
  settings.append({QStringLiteral("UserKey"), QVariant(mUserKey)});
  return settings;
}

void TWizardStepDataSourceSettingsRedtailFrame::SetDatasourceSettings(const TSettings& aSettings)
{
  // A key found in aSettings is not restored, as FinishConfiguration requests a new one.
  mUserKey.clear();
  TWizardStepDataSourceSettingsFormFrame::SetDatasourceSettings(aSettings);
}
