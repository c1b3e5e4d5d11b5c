#pragma once

#include "VendorServerHarness.h"

#include "core/ConfigurationFormLink.h"
#include "core/CorvantiConfiguration2014.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// What the application object told the configuration form, and the selection the form keeps.
class TRecordingFormLink : public TConfigurationFormLink
{
public:
  int Repaints = 0;
  int PellamStateChanges = 0;
  int SecondTicks = 0;
  int GracePeriods = 0;
  int MessagesReceived = 0;
  bool SignedIn = false;
  bool Visible = false;
  QString SelectedId;
  int SelectedScript = -1;
  QStringList SynchronizationMessages;
  QString NewName;

  void SecondTick() override { ++SecondTicks; }
  void RepaintReplicators() override { ++Repaints; }
  void SelectReplicator(const QString& aReplicatorId, int aScriptIndex) override
  {
    SelectedId = aReplicatorId;
    SelectedScript = aScriptIndex;
  }
  QString SelectedReplicatorId() const override { return SelectedId; }
  int SelectedScriptIndex() const override { return SelectedScript; }
  void PellamStateChanged() override { ++PellamStateChanges; }
  void VESKStartGracePeriod() override { ++GracePeriods; }
  void VESKMessageReceived() override { ++MessagesReceived; }
  void ReplicatorSynchronizationMessage(const QString&, const QString& aMessage) override
  {
    SynchronizationMessages += aMessage;
  }
  void StateSignedIn() override { SignedIn = true; }
  void StateSignedOut() override { SignedIn = false; }
  void SetVisible(bool aVisible) override { Visible = aVisible; }
  bool IsVisible() const override { return Visible; }
  // The name dialog answers with NewName when one is set.
  bool AskReplicatorName(QString& aName) override
  {
    if (NewName.isEmpty())
      return false;
    aName = NewName;
    return true;
  }
};

struct TDemoUser
{
  QString Username, Password, TenantGuid, UserGuid;
};

// The reference web services for the whole test program: certificates, database and one server.
class TVendorEnvironment
{
public:
  static TVendorEnvironment& Instance();
  QString Prepare();
  // A new tenant with its own user in the running server's database.
  TDemoUser NewDemoUser(bool aStoreDatasourceSettingsLocal = false);
  QString SigninUrl() const { return mServer.Url() + QStringLiteral("signin/api/"); }
  const TVendorServerHarness& Harness() const { return mHarness; }
  // Another server on the same database, e.g. with a short token lifetime.
  QString StartServer(TVendorServerProcess& aServer, const QStringList& aExtraArguments = {}) const;
  void Stop();

private:
  TVendorServerHarness mHarness;
  TVendorServerProcess mServer;
};

// One application object per test, with its own settings store, keys and pipe folder. The timer
// is driven by the test.
class ApplicationTest : public ::testing::Test
{
protected:
  void SetUp() override;
  void TearDown() override;

  // Creates the application object (after any environment changes of the test).
  // Platform services left empty in aPlatform are the system's own.
  TCorvantiConfiguration2014& NewApplication(const QStringList& aArguments = {},
                                             const QString& aSigninUrl = QString(), TPlatform aPlatform = {});
  void SignInInteractively(const TDemoUser& aUser, bool aRememberMe = true);

  std::unique_ptr<QTemporaryDir> mFolder;
  std::unique_ptr<TCorvantiConfiguration2014> mApplication;
  TRecordingFormLink* mForm = nullptr;
  QStringList mMessageBoxes;
  QList<QPair<QString, bool>> mPipeSent; // message, enciphered
  QStringList mRemoteLogs;
};
