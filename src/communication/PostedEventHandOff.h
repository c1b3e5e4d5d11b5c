#pragma once

#include <QCoreApplication>
#include <QEvent>

// A posted event reaches the receiver's thread through Qt's event queue, whose locks a
// ThreadSanitizer build cannot see (Qt itself is not built with the sanitizer). Without a word
// from us every read of an event a worker posted looks like a race. The sender posts with
// PostHandedOffEvent, which marks the event as handed off, and the receiver marks it taken before
// reading it; the pair orders the sender's writes before the receiver's reads, exactly as the
// queue does. In every other build the marks are empty.

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* aAddress);
extern "C" void __tsan_release(void* aAddress);
#endif

// Posts aEvent to aReceiver (which takes it over), marked as handed off.
inline void PostHandedOffEvent(QObject* aReceiver, QEvent* aEvent)
{
#if defined(__SANITIZE_THREAD__)
  __tsan_release(aEvent);
#endif
  QCoreApplication::postEvent(aReceiver, aEvent);
}

inline void MarkEventTaken(QEvent* aEvent)
{
#if defined(__SANITIZE_THREAD__)
  __tsan_acquire(aEvent);
#else
  (void)aEvent;
#endif
}
