/*
 * Drives an X11 desktop over one Xlib connection: finds windows and reads their properties, raises
 * them, and types keys through the XTEST extension. The constructor opens the connection; when
 * that fails, it stays null and the window and input methods return at once with an empty answer.
 * Input goes from a virtual key or character to a keysym, through KeyFor to a key code, and
 * through SendKey to the server. Characters no key carries get spare key codes, changing the
 * server's keyboard map for all programs until FinishInput clears them.
 */
#include "platform/linux/X11DesktopAutomation.h"

#include "platform/linux/LinuxProcessLauncher.h"
#include "platform/linux/VirtualKeyKeysyms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// X errors about windows that went away between two calls are expected; Xlib's default handler
// would end the program. Our calls run with this handler and the previous one comes back after.
int IgnoreXError(Display*, XErrorEvent*)
{
  return 0;
}

// Xlib's error handler is one per process, not per display. Guards may nest, as when TypeText
// reaches FinishInput: the inner one puts back IgnoreXError and the outermost one the program's
// own handler.
class TXErrorGuard
{
public:
  explicit TXErrorGuard(Display* aDisplay) : mDisplay(aDisplay), mPrevious(XSetErrorHandler(IgnoreXError)) {}
  ~TXErrorGuard()
  {
    // Errors arrive later than the requests that caused them. The sync collects those still on
    // their way while IgnoreXError is installed; without it they would hit the previous handler.
    XSync(mDisplay, False);
    XSetErrorHandler(mPrevious);
  }
  TXErrorGuard(const TXErrorGuard&) = delete;
  TXErrorGuard& operator=(const TXErrorGuard&) = delete;

private:
  Display* mDisplay;
  XErrorHandler mPrevious;
};


} // namespace

// Owned by the automation object and deleted in its destructor. Once found, a spare key code is
// either in SpareKeys or in BoundSpareKeys, and Bindings has one entry for each bound code;
// BindSpareKey and FinishInput keep the three in step.
struct TX11DesktopAutomation::TState
{
  Display* Connection = nullptr;
  Window Root = 0;
  // Saves a round trip to the server for each name already asked for.
  std::map<std::string, ::Atom> Atoms;
  std::vector<KeyCode> SpareKeys;       // key codes without symbols, found once
  std::vector<KeyCode> BoundSpareKeys;  // spare keys bound during the current run
  std::map<KeySym, KeyCode> Bindings;   // keysym -> the spare key bound to it
  std::map<quint8, TKey> PressedKeys;   // virtual key -> what KeyDown pressed
};

TX11DesktopAutomation::TX11DesktopAutomation(const QByteArray& aDisplayName,
                                             std::shared_ptr<TProcessLauncher> aLauncher)
    : mState(new TState), mLauncher(std::move(aLauncher))
{
  if (!mLauncher)
    mLauncher = std::make_shared<TLinuxProcessLauncher>();
  // An empty name means the display in DISPLAY. When that is empty too, the object stays without a
  // desktop.
  const QByteArray name = aDisplayName.isEmpty() ? qgetenv("DISPLAY") : aDisplayName;
  if (name.isEmpty())
    return;
  mState->Connection = XOpenDisplay(name.constData());
  if (mState->Connection == nullptr)
    return;
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  // Without XTEST no key could be sent, so the display is given up altogether and HasDesktop
  // answers false.
  if (!XTestQueryExtension(mState->Connection, &eventBase, &errorBase, &major, &minor)) {
    XCloseDisplay(mState->Connection);
    mState->Connection = nullptr;
    return;
  }
  mState->Root = DefaultRootWindow(mState->Connection);
}

TX11DesktopAutomation::~TX11DesktopAutomation()
{
  if (mState->Connection != nullptr) {
    // Has to precede the close: changed key mappings live in the server and would outlast this
    // connection.
    FinishInput();
    XCloseDisplay(mState->Connection);
  }
  delete mState;
}

bool TX11DesktopAutomation::HasDesktop() const
{
  return mState->Connection != nullptr;
}

unsigned long TX11DesktopAutomation::InternAtom(const char* aName)
{
  auto found = mState->Atoms.find(aName);
  if (found != mState->Atoms.end())
    return found->second;
  // False makes the server create an atom it does not know yet, so the result can be cached for
  // good; atoms last as long as the server.
  const ::Atom atom = XInternAtom(mState->Connection, aName, False);
  mState->Atoms.emplace(aName, atom);
  return atom;
}

// Reads a property of 32-bit items, whatever its type, up to 65536 of them. A missing property, a
// vanished window and another item width all give an empty list, which callers take as "not
// there".
QList<unsigned long> TX11DesktopAutomation::WindowListProperty(unsigned long aWindow, const char* aProperty)
{
  QList<unsigned long> values;
  ::Atom type = 0;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(mState->Connection, aWindow, InternAtom(aProperty), 0, 65536, False, AnyPropertyType, &type,
                         &format, &count, &remaining, &data) == Success &&
      data != nullptr) {
    // Xlib stores each such item in a long, 8 bytes on 64-bit Linux, so the items must not be
    // walked as 32-bit numbers.
    if (format == 32) {
      const auto* items = reinterpret_cast<const unsigned long*>(data);
      for (unsigned long index = 0; index < count; ++index)
        values.append(items[index]);
    }
    XFree(data);
  }
  return values;
}

// A window manager that keeps the EWMH lists: its check window names itself.
bool TX11DesktopAutomation::HasWindowManager()
{
  const QList<unsigned long> check = WindowListProperty(mState->Root, "_NET_SUPPORTING_WM_CHECK");
  if (check.isEmpty())
    return false;
  // A window manager that ended may leave its property on the root window. Asking the named window
  // itself shows whether it still exists and still makes the claim.
  const QList<unsigned long> self = WindowListProperty(check.first(), "_NET_SUPPORTING_WM_CHECK");
  return !self.isEmpty() && self.first() == check.first();
}

// The topmost window comes first. With a window manager these are the windows it manages; without
// one they are the children of the root window, pop-ups included.
QList<TDesktopWindowHandle> TX11DesktopAutomation::TopLevelWindows()
{
  QList<TDesktopWindowHandle> windows;
  if (!HasDesktop())
    return windows;
  TXErrorGuard guard(mState->Connection);
  if (HasWindowManager()) {
    // Bottom of the stack first.
    const QList<unsigned long> stacking = WindowListProperty(mState->Root, "_NET_CLIENT_LIST_STACKING");
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it)
      windows.append(*it);
    return windows;
  }
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(mState->Connection, mState->Root, &root, &parent, &children, &count) && children != nullptr) {
    // XQueryTree lists the bottom window first as well, so children A, B, C become C, B, A.
    // Counting down to 1 and using index - 1 keeps the unsigned index from wrapping.
    for (unsigned int index = count; index > 0; --index)
      windows.append(children[index - 1]);
    XFree(children);
  }
  return windows;
}

// The state a window manager records for the window: 0 withdrawn, 1 normal, 3 iconic. -1 stands
// for no such property and equals none of them.
long TX11DesktopAutomation::WmState(TDesktopWindowHandle aWindow)
{
  const ::Atom wmState = InternAtom("WM_STATE");
  ::Atom type = 0;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  long state = -1;
  if (XGetWindowProperty(mState->Connection, aWindow, wmState, 0, 2, False, wmState, &type, &format, &count,
                         &remaining, &data) == Success &&
      data != nullptr) {
    if (format == 32 && count >= 1)
      state = reinterpret_cast<const long*>(data)[0];
    XFree(data);
  }
  return state;
}

bool TX11DesktopAutomation::IsWindowVisible(TDesktopWindowHandle aWindow)
{
  if (!HasDesktop())
    return false;
  TXErrorGuard guard(mState->Connection);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(mState->Connection, aWindow, &attributes))
    return false;
  if (attributes.map_state == IsViewable)
    return true;
  // A minimized window is usually unmapped, yet it counts as visible here, as it does on Windows.
  const long state = WmState(aWindow);
  return state == IconicState;
}

bool TX11DesktopAutomation::HasOwnerWindow(TDesktopWindowHandle aWindow)
{
  if (!HasDesktop())
    return false;
  TXErrorGuard guard(mState->Connection);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(mState->Connection, aWindow, &attributes) && attributes.override_redirect)
    return true; // menus, tool tips and other pop-ups
  Window owner = 0;
  // A dialog names the window it belongs to in its transient-for hint.
  return XGetTransientForHint(mState->Connection, aWindow, &owner) && owner != 0;
}

// Tries the UTF-8 title first and the older WM_NAME after it. nullopt comes back only without a
// desktop; a window that has no title or has vanished gives an empty string.
std::optional<QString> TX11DesktopAutomation::WindowTitle(TDesktopWindowHandle aWindow, int aMaxCharacters)
{
  // The X server answers for the window, so a hung program cannot make this wait.
  if (!HasDesktop())
    return std::nullopt;
  TXErrorGuard guard(mState->Connection);
  ::Atom type = 0;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  std::optional<QString> title;
  // The length counts 32-bit units, so at most 16384 bytes of title are read.
  if (XGetWindowProperty(mState->Connection, aWindow, InternAtom("_NET_WM_NAME"), 0, 4096, False,
                         InternAtom("UTF8_STRING"), &type, &format, &count, &remaining, &data) == Success &&
      data != nullptr) {
    if (format == 8 && type == InternAtom("UTF8_STRING"))
      title = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
    XFree(data);
  }
  if (!title) {
    XTextProperty property{};
    if (XGetWMName(mState->Connection, aWindow, &property) && property.value != nullptr) {
      char** list = nullptr;
      int items = 0;
      // A positive result is the number of characters that could not be converted and still
      // delivers a list; negative ones are failures, after which the raw bytes are read as
      // Latin-1.
      if (Xutf8TextPropertyToTextList(mState->Connection, &property, &list, &items) >= Success && items > 0 &&
          list != nullptr)
        title = QString::fromUtf8(list[0]);
      else
        title = QString::fromLatin1(reinterpret_cast<const char*>(property.value),
                                    static_cast<qsizetype>(property.nitems));
      if (list != nullptr)
        XFreeStringList(list);
      XFree(property.value);
    } else {
      title = QString(); // a window without a title has an empty one
    }
  }
  // Both ways above have set a title by now, so the access is valid. A negative limit leaves the
  // title whole.
  return title->left(aMaxCharacters);
}

TDesktopWindowIcon TX11DesktopAutomation::WindowIcon(TDesktopWindowHandle aWindow, int aPreferredSize)
{
  TDesktopWindowIcon icon;
  if (!HasDesktop())
    return icon;
  TXErrorGuard guard(mState->Connection);
  // _NET_WM_ICON: width, height, then width x height ARGB pixels, repeated per size. Another
  // program wrote it, so every size is checked against what is really there; icons above 256 x 256
  // are not read (the list only needs a small one).
  constexpr long MaxItems = 4 * (2 + 256 * 256);
  ::Atom type = 0;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(mState->Connection, aWindow, InternAtom("_NET_WM_ICON"), 0, MaxItems, False, XA_CARDINAL,
                         &type, &format, &count, &remaining, &data) != Success ||
      data == nullptr)
    return icon;
  if (format == 32 && type == XA_CARDINAL) {
    // Format 32 items arrive as longs, whatever their size.
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    // Offset of the current entry's width. After a 16 x 16 icon at 0 the next entry starts at 2 +
    // 256 = 258.
    unsigned long offset = 0;
    unsigned long best = 0, bestWidth = 0, bestHeight = 0;
    long bestDistance = -1;
    while (offset + 2 <= count) {
      const unsigned long width = items[offset], height = items[offset + 1];
      // Width and height are limited before they are multiplied, and the loop condition keeps
      // count - offset - 2 from going below zero. A bad entry ends the search because the start of
      // the next one depends on its size; candidates found earlier still count.
      if (width == 0 || height == 0 || width > 256 || height > 256 || width * height > count - offset - 2)
        break;
      const long side = static_cast<long>(std::max(width, height));
      // The nearest size, a larger one winning a tie (scaling down looks better than up).
      const long distance = side >= aPreferredSize ? 2 * (side - aPreferredSize) : 2 * (aPreferredSize - side) + 1;
      // With 32 wanted, an exact match scores 0, a 48 icon 2 * 16 = 32 and a 16 icon 2 * 16 + 1 =
      // 33, so 48 beats 16. Among equal scores the first stays.
      if (bestDistance < 0 || distance < bestDistance) {
        bestDistance = distance;
        best = offset + 2;
        bestWidth = width;
        bestHeight = height;
      }
      offset += 2 + width * height;
    }
    if (bestDistance >= 0) {
      icon.Width = static_cast<int>(bestWidth);
      icon.Height = static_cast<int>(bestHeight);
      icon.Argb.reserve(static_cast<qsizetype>(bestWidth * bestHeight));
      // The mask keeps the 32 pixel bits; in a 64-bit long the upper half may be filled with
      // copies of the top alpha bit.
      for (unsigned long index = 0; index < bestWidth * bestHeight; ++index)
        icon.Argb.append(static_cast<quint32>(items[best + index] & 0xFFFFFFFFul));
    }
  }
  XFree(data);
  return icon;
}

// The id is whatever the window's program wrote there; 0 when it wrote none.
qint64 TX11DesktopAutomation::WindowProcessId(TDesktopWindowHandle aWindow)
{
  if (!HasDesktop())
    return 0;
  TXErrorGuard guard(mState->Connection);
  const QList<unsigned long> pid = WindowListProperty(aWindow, "_NET_WM_PID");
  return pid.isEmpty() ? 0 : static_cast<qint64>(pid.first());
}

QString TX11DesktopAutomation::ProcessImagePath(qint64 aProcessId)
{
  if (aProcessId <= 0)
    return {};
  const QString process = QStringLiteral("/proc/%1").arg(aProcessId);
  const QString image = QFile::symLinkTarget(process + QStringLiteral("/exe"));
  if (!image.isEmpty())
    return image;
  // Processes of other users hide their image; their command line still names the program.
  QFile commandLine(process + QStringLiteral("/cmdline"));
  if (!commandLine.open(QIODevice::ReadOnly))
    return {};
  // Arguments are separated by zero bytes and the first is the program as it was called. A bare
  // name such as "python3" does not tell which file runs, so only an absolute path is returned.
  const QString program = QString::fromLocal8Bit(commandLine.readAll().split('\0').value(0));
  return QDir::isAbsolutePath(program) ? program : QString();
}

TDesktopWindowHandle TX11DesktopAutomation::ForegroundWindow()
{
  if (!HasDesktop())
    return 0;
  TXErrorGuard guard(mState->Connection);
  if (HasWindowManager()) {
    const QList<unsigned long> active = WindowListProperty(mState->Root, "_NET_ACTIVE_WINDOW");
    return active.isEmpty() ? 0 : active.first();
  }
  // Without a window manager the focus window is the foreground; climb to its top-level window.
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(mState->Connection, &focus, &revert);
  // PointerRoot means that the focus follows the pointer, so no particular window holds it.
  if (focus == None || focus == PointerRoot)
    return 0;
  Window current = focus;
  // Other programs can rearrange windows between two queries, so the climb is limited to 64 levels
  // instead of relying on reaching the root.
  for (int depth = 0; depth < 64; ++depth) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(mState->Connection, current, &root, &parent, &children, &count))
      return 0;
    if (children != nullptr)
      XFree(children);
    // A child of the root is top-level. The root has parent 0, so a focus on the root itself
    // returns the root.
    if (parent == root || parent == 0)
      return current;
    current = parent;
  }
  return 0;
}

bool TX11DesktopAutomation::IsWindowMinimized(TDesktopWindowHandle aWindow)
{
  if (!HasDesktop())
    return false;
  TXErrorGuard guard(mState->Connection);
  if (WmState(aWindow) == IconicState)
    return true;
  // Not every window manager marks minimized windows through WM_STATE alone; the EWMH hidden state
  // is the second sign.
  const QList<unsigned long> states = WindowListProperty(aWindow, "_NET_WM_STATE");
  return states.contains(InternAtom("_NET_WM_STATE_HIDDEN"));
}

void TX11DesktopAutomation::RestoreWindow(TDesktopWindowHandle aWindow)
{
  if (!HasDesktop())
    return;
  TXErrorGuard guard(mState->Connection);
  // Mapping an iconic window is how a client asks for its normal state, so this both restores and
  // raises it.
  XMapRaised(mState->Connection, aWindow);
  XFlush(mState->Connection);
}

// Asks for the switch and then waits up to 250 ms for it. Nothing reports whether it worked; the
// caller has to compare ForegroundWindow itself. A higher aAttempt allows the more forceful way.
void TX11DesktopAutomation::SetForegroundWindow(TDesktopWindowHandle aWindow, int aAttempt)
{
  if (!HasDesktop())
    return;
  {
    // The block ends the guard before the wait, and its closing sync makes sure that the server
    // has the requests by then.
    TXErrorGuard guard(mState->Connection);
    if (HasWindowManager()) {
      // The window manager decides; asking through _NET_ACTIVE_WINDOW is the polite way (as a
      // pager would, which window managers do not refuse), and after a refusal the raise and the
      // input focus are set directly as well.
      const QList<unsigned long> active = WindowListProperty(mState->Root, "_NET_ACTIVE_WINDOW");
      XEvent request{};
      request.xclient.type = ClientMessage;
      request.xclient.window = aWindow;
      request.xclient.message_type = InternAtom("_NET_ACTIVE_WINDOW");
      request.xclient.format = 32;
      // Source indication 2 marks the request as coming from a pager; 1 would mean an ordinary
      // application.
      request.xclient.data.l[0] = 2;
      request.xclient.data.l[1] = CurrentTime;
      request.xclient.data.l[2] = active.isEmpty() ? 0 : static_cast<long>(active.first());
      // Sent to the root window with these masks, the message reaches the window manager, which
      // listens there for such requests.
      XSendEvent(mState->Connection, mState->Root, False, SubstructureNotifyMask | SubstructureRedirectMask,
                 &request);
      if (aAttempt > 1) {
        XRaiseWindow(mState->Connection, aWindow);
        // Focusing a window that is not viewable raises a BadMatch error, which the guard
        // swallows.
        XSetInputFocus(mState->Connection, aWindow, RevertToParent, CurrentTime);
      }
    } else {
      XRaiseWindow(mState->Connection, aWindow);
      XSetInputFocus(mState->Connection, aWindow, RevertToParent, CurrentTime);
    }
  }
  // Window managers switch asynchronously: give it a moment before the caller checks.
  for (int waited = 0; waited < 250; waited += 10) {
    // At most 25 looks, 10 ms apart. ForegroundWindow sets up a guard of its own.
    if (ForegroundWindow() == aWindow)
      return;
    QThread::msleep(10);
  }
}

TDesktopKeyboardLayoutEnum TX11DesktopAutomation::KeyboardLayout()
{
  if (!HasDesktop())
    return eDesktopKeyboardLayoutUnitedStates;
  // "_XKB_RULES_NAMES": rules, model, layout, variant and options, each ended by a zero byte.
  ::Atom type = 0;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  QByteArray names;
  TXErrorGuard guard(mState->Connection);
  if (XGetWindowProperty(mState->Connection, mState->Root, InternAtom("_XKB_RULES_NAMES"), 0, 1024, False, XA_STRING,
                         &type, &format, &count, &remaining, &data) == Success &&
      data != nullptr) {
    names = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
    XFree(data);
  }
  // For "evdev", "pc105", "de,us" the third field is "de,us" and its first entry "de", hence
  // German. Only the first configured layout counts, not the one switched to, and anything unknown
  // or missing gives United States.
  const QByteArray layouts = names.split('\0').value(2);
  const QByteArray first = layouts.split(',').value(0).trimmed();
  return first == "de" || first == "at" || first == "ch" ? eDesktopKeyboardLayoutGerman
                                                         : eDesktopKeyboardLayoutUnitedStates;
}

// Lends a key code without symbols to a keysym and returns it, the same one again while the
// binding lasts. 0 means that the keyboard has no spare code or its map could not be read.
unsigned char TX11DesktopAutomation::BindSpareKey(unsigned long aKeysym)
{
  auto bound = mState->Bindings.find(aKeysym);
  if (bound != mState->Bindings.end())
    return bound->second;
  // Both lists are empty only before the first search or when it found nothing, so bound codes are
  // never searched for again.
  if (mState->SpareKeys.empty() && mState->BoundSpareKeys.empty()) {
    int minimum = 0, maximum = 0, perKey = 0;
    XDisplayKeycodes(mState->Connection, &minimum, &maximum);
    KeySym* map = XGetKeyboardMapping(mState->Connection, static_cast<KeyCode>(minimum), maximum - minimum + 1,
                                      &perKey);
    if (map == nullptr)
      return 0;
    // From the top down: the highest codes are the least likely to be on a real key.
    for (int code = maximum; code >= minimum; --code) {
      bool empty = true;
      // The map holds perKey symbols for each code, one code after the other; a key is spare only
      // when all of them are NoSymbol.
      for (int level = 0; level < perKey; ++level)
        empty = empty && map[(code - minimum) * perKey + level] == NoSymbol;
      if (empty)
        mState->SpareKeys.push_back(static_cast<KeyCode>(code));
    }
    XFree(map);
  }
  if (mState->SpareKeys.empty()) {
    // Every spare key is in use: give them back and start over.
    FinishInput();
    if (mState->SpareKeys.empty())
      return 0;
  }
  // Taken from the front, while FinishInput returns codes at the back, so a code just released is
  // reused as late as possible.
  const KeyCode code = mState->SpareKeys.front();
  mState->SpareKeys.erase(mState->SpareKeys.begin());
  // The same symbol with and without Shift, so a held Shift key does not change what is typed.
  KeySym symbols[2] = {aKeysym, aKeysym};
  XChangeKeyboardMapping(mState->Connection, code, 2, symbols, 1);
  // The server has to know the new symbol before a press of this code is sent.
  XSync(mState->Connection, False);
  mState->BoundSpareKeys.push_back(code);
  mState->Bindings.emplace(aKeysym, code);
  return code;
}

// Finds the key, and whether it needs Shift, that gives a keysym in the active layout group, and
// binds a spare key when there is none. Code 0 in the result means that the keysym cannot be
// typed.
TX11DesktopAutomation::TKey TX11DesktopAutomation::KeyFor(unsigned long aKeysym)
{
  // The core map from the server, fresh on every call: this connection reads no events, so a
  // cached map would miss layout changes.
  TKey key;
  XkbStateRec state{};
  XkbGetState(mState->Connection, XkbUseCoreKbd, &state);
  int minimum = 0, maximum = 0, perKey = 0;
  XDisplayKeycodes(mState->Connection, &minimum, &maximum);
  KeySym* map = XGetKeyboardMapping(mState->Connection, static_cast<KeyCode>(minimum), maximum - minimum + 1,
                                    &perKey);
  if (map != nullptr) {
    // Core maps hold two levels per group, the groups one after the other.
    const int first = perKey >= 2 * (state.group + 1) ? 2 * state.group : 0;
    // With four symbols per key, group 1 starts at index 2 and its levels are 2 and 3; with only
    // two, the first group is used. All keys are tried unshifted before any shifted one, so Shift
    // is asked for only when needed.
    for (int level = 0; level < 2 && key.Code == 0; ++level)
      for (int code = minimum; code <= maximum; ++code)
        if (first + level < perKey && map[(code - minimum) * perKey + first + level] == aKeysym) {
          key.Code = static_cast<unsigned char>(code);
          key.NeedsShift = level == 1;
          break;
        }
    XFree(map);
  }
  if (key.Code == 0)
    key.Code = BindSpareKey(aKeysym);
  return key;
}

void TX11DesktopAutomation::SendKey(unsigned char aCode, bool aDown)
{
  // The last argument is a delay in milliseconds; CurrentTime is 0, so the event happens at once.
  XTestFakeKeyEvent(mState->Connection, aCode, aDown ? True : False, CurrentTime);
  XFlush(mState->Connection);
}

namespace {

// The keysym that types one character; control characters get their keys.
KeySym CharacterKeysym(char32_t aCharacter)
{
  switch (aCharacter) {
  case U'\n':
  case U'\r': return XK_Return;
  case U'\t': return XK_Tab;
  case U'\b': return XK_BackSpace;
  default: break;
  }
  // Printable Latin-1 characters have their own code as keysym: 'A' is 0x41.
  if ((aCharacter >= 0x20 && aCharacter <= 0x7e) || (aCharacter >= 0xa0 && aCharacter <= 0xff))
    return aCharacter;
  // Everything else uses the Unicode range of keysyms: U+20AC becomes 0x010020AC.
  return 0x01000000 | aCharacter;
}

} // namespace

// Presses and releases a key for each character and skips those that get none. Spare keys bound on
// the way stay bound afterwards; FinishInput gives them back.
void TX11DesktopAutomation::TypeText(const QString& aText)
{
  if (!HasDesktop())
    return;
  TXErrorGuard guard(mState->Connection);
  const KeyCode shift = XKeysymToKeycode(mState->Connection, XK_Shift_L);
  // Characters, not code units: a surrogate pair is one character on X.
  for (const char32_t character : aText.toUcs4()) {
    const TKey key = KeyFor(CharacterKeysym(character));
    if (key.Code == 0)
      continue;
    // Shift is held for this one character only: 'A' sends Shift down, key down, key up, Shift up.
    if (key.NeedsShift && shift != 0)
      SendKey(shift, true);
    SendKey(key.Code, true);
    SendKey(key.Code, false);
    if (key.NeedsShift && shift != 0)
      SendKey(shift, false);
  }
  XSync(mState->Connection, False);
}

void TX11DesktopAutomation::KeyDown(quint8 aVirtualKey)
{
  if (!HasDesktop())
    return;
  const KeySym keysym = VirtualKeyToKeysym(aVirtualKey, KeyboardLayout());
  if (keysym == 0)
    return;
  TXErrorGuard guard(mState->Connection);
  TKey key = KeyFor(keysym);
  key.NeedsShift = false; // the script says which modifiers are down
  if (key.Code == 0)
    return;
  // Remembered so that KeyUp releases this very code, even if the layout has changed meanwhile and
  // the same virtual key would now lead to another.
  mState->PressedKeys[aVirtualKey] = key;
  SendKey(key.Code, true);
}

void TX11DesktopAutomation::KeyUp(quint8 aVirtualKey)
{
  if (!HasDesktop())
    return;
  auto pressed = mState->PressedKeys.find(aVirtualKey);
  // Without a recorded press there is nothing to release, so a stray or second KeyUp has no
  // effect.
  if (pressed == mState->PressedKeys.end())
    return;
  TXErrorGuard guard(mState->Connection);
  SendKey(pressed->second.Code, false);
  mState->PressedKeys.erase(pressed);
}

// Ends a run of input by clearing the spare keys' symbols and making the codes available again.
// Without bound keys it returns before the wait, so repeated calls cost nothing.
void TX11DesktopAutomation::FinishInput()
{
  if (!HasDesktop() || mState->BoundSpareKeys.empty())
    return;
  TXErrorGuard guard(mState->Connection);
  // The typed events have to be through the server before the wait begins.
  XSync(mState->Connection, False);
  // Programs read a key's symbol when they handle the event, which may be a little later; the
  // bindings stay until they have had the time.
  QThread::msleep(150);
  for (const KeyCode code : mState->BoundSpareKeys) {
    KeySym none[2] = {NoSymbol, NoSymbol};
    XChangeKeyboardMapping(mState->Connection, code, 2, none, 1);
    mState->SpareKeys.push_back(code);
  }
  mState->BoundSpareKeys.clear();
  mState->Bindings.clear();
  XSync(mState->Connection, False);
}

void TX11DesktopAutomation::Sleep(int aMilliseconds)
{
  // A negative number would turn into a huge one in the cast to unsigned.
  if (aMilliseconds > 0)
    QThread::msleep(static_cast<unsigned long>(aMilliseconds));
}

// Returns the process id, or 0 with aError set. The launcher answers with an error text, empty on
// success; that text is not passed on.
qint64 TX11DesktopAutomation::StartProcess(const QString& aProgram, const QStringList& aArguments,
                                           QString& aError)
{
  if (!HasDesktop()) {
    aError = QStringLiteral("there is no X display to show a program on");
    return 0;
  }
  qint64 processId = 0;
  if (!mLauncher->StartDetached(aProgram, aArguments, &processId).isEmpty()) {
    aError = QStringLiteral("%1 could not be started").arg(aProgram);
    return 0;
  }
  return processId;
}

bool TX11DesktopAutomation::IsProcessRunning(qint64 aProcessId)
{
  return mLauncher->IsRunning(aProcessId);
}

std::unique_ptr<TDesktopAutomation> NewSystemDesktopAutomation()
{
  // An object comes back even when no display can be opened; its HasDesktop then answers false.
  return std::make_unique<TX11DesktopAutomation>();
}
