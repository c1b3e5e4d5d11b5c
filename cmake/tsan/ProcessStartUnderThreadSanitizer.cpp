// Linked into every program of a ThreadSanitizer build, and only there.
//
// QProcess starts a child with clone(CLONE_VM | CLONE_VFORK): until it executes the program, the
// child runs in its parent's memory, on the thread that started it. ThreadSanitizer does not follow
// such a child; the sanitizer's own calls in the child change the state it keeps for the parent's
// thread, and from then on it no longer sees that thread take its mutexes. Every lock after the
// first QProcess start then shows up as a data race that is not one.
//
// This clone answers QProcess's kind of call with fork(), which ThreadSanitizer does follow. The
// child still runs the given function and ends with its result; the parent gets the process
// descriptor it asked for. Without CLONE_VFORK the parent goes on before the child executes the
// program, which QProcess allows for: it learns of a failed start through its own pipe.

#include <cerrno>
#include <cstdarg>
#include <csignal>
#include <sched.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int VforkFlags = CLONE_VM | CLONE_VFORK;
// The low byte is the signal the parent gets when the child ends.
constexpr int AcceptedFlags = VforkFlags | CLONE_PIDFD | 0xff;

} // namespace

extern "C" int clone(int (*aChildFunction)(void*), void* aChildStack, int aFlags, void* aArgument, ...)
{
  (void)aChildStack; // the child runs on its copy of the caller's stack
  if ((aFlags & VforkFlags) != VforkFlags || (aFlags & ~AcceptedFlags) != 0) {
    // No other caller in our programs; fail visibly rather than start a child the sanitizer
    // cannot follow.
    errno = ENOSYS;
    return -1;
  }
  va_list rest;
  va_start(rest, aArgument);
  int* processDescriptor = va_arg(rest, int*);
  va_end(rest);

  const pid_t child = ::fork();
  if (child == 0)
    ::_exit(aChildFunction(aArgument));
  if (child > 0 && (aFlags & CLONE_PIDFD) != 0) {
    *processDescriptor = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    if (*processDescriptor < 0) {
      // The caller cannot watch a child it has no descriptor for: end it, as a failed clone would.
      const int error = errno;
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
      errno = error;
      return -1;
    }
  }
  return child;
}
