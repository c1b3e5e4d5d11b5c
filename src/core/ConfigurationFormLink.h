#pragma once

#include <QString>

class QWidget;

class TCorvantiConfiguration2014;

// What the application object tells the configuration form and asks of it. The application object
// talks to the form only through this link, so the form's widgets stay out of the server and session
// logic and that logic can be driven without the form. The link to the real form binds the form's
// events to the application object in Bind().
class TConfigurationFormLink
{
public:
  virtual ~TConfigurationFormLink() = default;

  // Binds the form's events to aApplication (the event table of the application object).
  virtual void Bind(TCorvantiConfiguration2014& aApplication) { (void)aApplication; }
  // Removes the form's reference to the application's message handler before it goes.
  virtual void Unbind() {}

  virtual void LanguageChanged() {}
  virtual void SecondTick() {}
  virtual void RepaintReplicators() {}
  virtual void SelectReplicator(const QString& aReplicatorId, int aScriptIndex)
  {
    (void)aReplicatorId;
    (void)aScriptIndex;
  }
  virtual QString SelectedReplicatorId() const { return {}; }
  virtual int SelectedScriptIndex() const { return -1; }
  virtual void PellamStateChanged() {}
  virtual void VESKStartGracePeriod() {}
  virtual void VESKMessageReceived() {}
  virtual void VESKStateChanged() {}
  virtual void IntegrationStateChanged(const QString& aReplicatorId) { (void)aReplicatorId; }
  virtual void ReplicatorSynchronizationMessage(const QString& aReplicatorId, const QString& aMessage)
  {
    (void)aReplicatorId;
    (void)aMessage;
  }
  // Fills in the user's name, e-mail and tenant and shows the form in front.
  virtual void StateSignedIn() {}
  // Hides the form.
  virtual void StateSignedOut() {}
  virtual void SetVisible(bool aVisible) { (void)aVisible; }
  virtual bool IsVisible() const { return false; }
  // Brings the form to the front, restored from minimized.
  virtual void Activate() {}
  // The form's window, over which the recognition wizard opens; none without a real form.
  virtual QWidget* Window() const { return nullptr; }

  // The small dialogs opened for a recognition: in/out values; true when the user chose OK.
  virtual bool AskLocation(QString& aAreaCode, QString& aCountryCode)
  {
    (void)aAreaCode;
    (void)aCountryCode;
    return false;
  }
  virtual bool AskReplicatorName(QString& aName)
  {
    (void)aName;
    return false;
  }
  virtual bool AskSynchronizationInfo(QString& aAutoUpdateFlags)
  {
    (void)aAutoUpdateFlags;
    return false;
  }
};
