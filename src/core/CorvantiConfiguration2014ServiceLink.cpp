// Keeping the local synchronization service signed in while the tool runs. The service keeps the
// session's extra pass only in memory: after it restarts (or when it starts after the sign-in)
// it cannot read the tool's messages and stays silent until the tool announces itself again.
#include "core/CorvantiConfiguration2014.h"

#include "platform/ServiceControl.h"
#include "servicelink/PipeClientServer.h"
#include "servicelink/ProcessPathCache.h"

#include <QElapsedTimer>

namespace {

// The service reports at least every 15 s while it holds a session; longer silence means it lost it.
constexpr qint64 SilenceBeforeAnnouncementMs = 25000;

} // namespace

qint64 TCorvantiConfiguration2014::MonotonicMs()
{
  QElapsedTimer timer;
  timer.start();
  return timer.msecsSinceReference();
}

void TCorvantiConfiguration2014::AnnounceToVESK()
{
  mVESKAnnouncementDue = false;
  mProcessPathCache->Clear();
  mPipeClientServer->ClearProcessServicePaths();
  SendExtraPassMessage();
  // The footer shows "being checked" while the service signs in again.
  mConfigurationForm->VESKStartGracePeriod();
}

void TCorvantiConfiguration2014::WatchVESK()
{
  if (!IsSignedIn() || !mStarted || mPipeExtraPass.isEmpty()) {
    mVESKWatchedState = -1;
    mVESKAnnouncementDue = false;
    return;
  }
  const int state = VESKState();
  const int before = mVESKWatchedState;
  mVESKWatchedState = state;
  // What the form shows of the service (the footer, the selected recognition's line) follows
  // the service's own state, which no message announces when it stops.
  if (before != -1 && before != state)
    mConfigurationForm->VESKStateChanged();
  if (state != TServiceControl::eRunning)
    return;
  const qint64 now = MonotonicMs();
  if (mVESKAnnouncementDue) {
    // One tick after it came up: its pipe is served by then.
    AnnounceToVESK();
    return;
  }
  if (before != -1 && before != TServiceControl::eRunning) {
    mVESKAnnouncementDue = true;
    return;
  }
  const qint64 lastHeard = qMax(mVESKLastMessageMs, mVESKLastAnnouncementMs);
  // Restarted between two looks, or never signed in: silent for longer than it ever is.
  if (now - lastHeard >= SilenceBeforeAnnouncementMs)
    AnnounceToVESK();
}
