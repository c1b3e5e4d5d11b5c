#include "mainwindow/ConfigurationForm.h"

#include "mainwindow/KeyPressPanel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>

TConfigurationFormClock TConfigurationFormClock::System()
{
  TConfigurationFormClock clock;
  clock.TickCount = [] {
    QElapsedTimer timer;
    timer.start();
    return static_cast<quint32>(timer.msecsSinceReference());
  };
  clock.LocalNow = [] { return DateTimeFromQDateTime(QDateTime::currentDateTime()); };
  clock.UtcNow = [] {
    const QDateTime utc = QDateTime::currentDateTimeUtc();
    return DateTimeFromQDateTime(QDateTime(utc.date(), utc.time()));
  };
  return clock;
}

TCorvantiConfiguration2014ConfigurationForm::TCorvantiConfiguration2014ConfigurationForm(QWidget* aParent)
    : QWidget(aParent), mClock(TConfigurationFormClock::System())
{
}

TCorvantiConfiguration2014ConfigurationForm::~TCorvantiConfiguration2014ConfigurationForm() = default;

void TCorvantiConfiguration2014ConfigurationForm::StateSignedIn()
{
  show();
}
void TCorvantiConfiguration2014ConfigurationForm::StateSignedOut()
{
  hide();
}
void TCorvantiConfiguration2014ConfigurationForm::LanguageChanged() {}
void TCorvantiConfiguration2014ConfigurationForm::RepaintReplicators() {}
void TCorvantiConfiguration2014ConfigurationForm::SelectReplicator(const QString& aReplicatorId,
                                                                   int aScriptIndex)
{
  mSelectedReplicatorId = aReplicatorId;
  mSelectedScriptIndex = aScriptIndex;
}
void TCorvantiConfiguration2014ConfigurationForm::PellamStateChanged() {}
void TCorvantiConfiguration2014ConfigurationForm::IntegrationStateChanged(const QString&) {}
void TCorvantiConfiguration2014ConfigurationForm::ReplicatorSynchronizationMessage(const QString&,
                                                                                   const QString&)
{
}
void TCorvantiConfiguration2014ConfigurationForm::VESKMessageReceived()
{
  mVESKLastMessageTick = mClock.TickCount();
}
void TCorvantiConfiguration2014ConfigurationForm::VESKStartGracePeriod()
{
  mVESKGraceTick = mClock.TickCount();
}
void TCorvantiConfiguration2014ConfigurationForm::VESKStateChanged() {}
void TCorvantiConfiguration2014ConfigurationForm::SecondTick() {}

void TCorvantiConfiguration2014ConfigurationForm::SetClock(TConfigurationFormClock aClock)
{
  mClock = std::move(aClock);
}
void TCorvantiConfiguration2014ConfigurationForm::SetBranding(const TBrandingValues& aBranding)
{
  mBranding = aBranding;
}

void TCorvantiConfiguration2014ConfigurationForm::closeEvent(QCloseEvent* aEvent)
{
  aEvent->accept();
  if (mCloseEvent)
    mCloseEvent();
  else
    QCoreApplication::quit();
}
