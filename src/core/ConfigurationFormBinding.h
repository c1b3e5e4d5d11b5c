/*
 * Declares the implementation of the form link that owns a real configuration form. The
 * application object calls the overrides, which pass on to the form, while Bind installs the
 * handlers for the opposite direction. Unbind ends the binding before the application's message
 * handler goes.
 */
#pragma once

#include "core/ConfigurationFormLink.h"

#include <memory>

// A forward declaration is enough for the unique_ptr member because the constructor and destructor
// are defined in the source file.
class TCorvantiConfiguration2014ConfigurationForm;

// The link to the real configuration form: forwards what the application object tells it and
// binds the form's events to the application object.
class TConfigurationFormBinding : public TConfigurationFormLink
{
public:
  TConfigurationFormBinding();
  ~TConfigurationFormBinding() override;

  // The reference is valid only as long as this binding lives.
  TCorvantiConfiguration2014ConfigurationForm& Form() { return *mForm; }

  void Bind(TCorvantiConfiguration2014& aApplication) override;
  void Unbind() override;
  void LanguageChanged() override;
  void SecondTick() override;
  void RepaintReplicators() override;
  void SelectReplicator(const QString& aReplicatorId, int aScriptIndex) override;
  QString SelectedReplicatorId() const override;
  int SelectedScriptIndex() const override;
  void PellamStateChanged() override;
  void VESKStartGracePeriod() override;
  void VESKMessageReceived() override;
  void VESKStateChanged() override;
  void IntegrationStateChanged(const QString& aReplicatorId) override;
  void ReplicatorSynchronizationMessage(const QString& aReplicatorId, const QString& aMessage) override;
  void StateSignedIn() override;
  void StateSignedOut() override;
  void SetVisible(bool aVisible) override;
  bool IsVisible() const override;
  void Activate() override;
  QWidget* Window() const override;
  bool AskLocation(QString& aAreaCode, QString& aCountryCode) override;
  bool AskReplicatorName(QString& aName) override;
  bool AskSynchronizationInfo(QString& aAutoUpdateFlags) override;

private:
  std::unique_ptr<TCorvantiConfiguration2014ConfigurationForm> mForm;
  // Not owned; null until Bind and again after Unbind, which the dialogs' translation allows for.
  TCorvantiConfiguration2014* mApplication = nullptr;
};
