// A small X client for the desktop-automation tests: shows one window with the title given and
// writes what it receives to a log file, one line per event:
//   "ready <window id>"                    once the window is shown
//   "focus"                                the window got the keyboard focus
//   "press <keysym> <state> <text>"        <keysym> as XKeysymToString names it, <state> the
//   "release <keysym> <state>"             modifier mask in hex, <text> the character in UTF-8
// It follows keymap changes (core and XKB notifications) the way toolkits do. Ends on SIGTERM.
//
//   screenpop_x_probe TITLE LOGFILE
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t gStop = 0;

void Stop(int)
{
  gStop = 1;
}

std::string Utf8(unsigned long aCodePoint)
{
  std::string text;
  if (aCodePoint < 0x80) {
    text += static_cast<char>(aCodePoint);
  } else if (aCodePoint < 0x800) {
    text += static_cast<char>(0xC0 | (aCodePoint >> 6));
    text += static_cast<char>(0x80 | (aCodePoint & 0x3F));
  } else if (aCodePoint < 0x10000) {
    text += static_cast<char>(0xE0 | (aCodePoint >> 12));
    text += static_cast<char>(0x80 | ((aCodePoint >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (aCodePoint & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (aCodePoint >> 18));
    text += static_cast<char>(0x80 | ((aCodePoint >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((aCodePoint >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (aCodePoint & 0x3F));
  }
  return text;
}

// The character a keysym types, for the keysyms the tests use: Latin-1, Unicode keysyms and the
// euro sign. Empty for function keys.
std::string KeysymText(KeySym aKeysym)
{
  if ((aKeysym >= 0x20 && aKeysym <= 0x7e) || (aKeysym >= 0xa0 && aKeysym <= 0xff))
    return Utf8(aKeysym);
  if ((aKeysym & 0xff000000) == 0x01000000)
    return Utf8(aKeysym & 0x00ffffff);
  if (aKeysym == XK_EuroSign)
    return Utf8(0x20ac);
  return {};
}

} // namespace

int main(int aCount, char** aArguments)
{
  if (aCount != 3) {
    std::fprintf(stderr, "usage: screenpop_x_probe TITLE LOGFILE\n");
    return 2;
  }
  std::signal(SIGTERM, Stop);
  FILE* log = std::fopen(aArguments[2], "w");
  Display* display = XOpenDisplay(nullptr);
  if (log == nullptr || display == nullptr)
    return 1;
  const int screen = DefaultScreen(display);
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 40, 40, 320, 120, 1,
                                            BlackPixel(display, screen), WhitePixel(display, screen));
  const std::string title = aArguments[1];
  XStoreName(display, window, title.c_str());
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
  const unsigned long pid = static_cast<unsigned long>(getpid());
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
  // Keymap changes arrive as XKB events as well; like toolkits do, the cached map follows them.
  int xkbEventBase = 0, xkbErrorBase = 0, xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion, xkbOpcode = 0;
  const bool xkb = XkbQueryExtension(display, &xkbOpcode, &xkbEventBase, &xkbErrorBase, &xkbMajor, &xkbMinor);
  if (xkb)
    XkbSelectEvents(display, XkbUseCoreKbd, XkbMapNotifyMask, XkbMapNotifyMask);
  XSelectInput(display, window, KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask);
  XMapWindow(display, window);
  XFlush(display);

  const int connection = ConnectionNumber(display);
  while (!gStop) {
    if (XPending(display) == 0) {
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(connection, &readable);
      timeval timeout{0, 100000};
      select(connection + 1, &readable, nullptr, nullptr, &timeout);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    switch (event.type) {
    case MapNotify: std::fprintf(log, "ready %lu\n", window); break;
    case FocusIn: std::fprintf(log, "focus\n"); break;
    case MappingNotify: XRefreshKeyboardMapping(&event.xmapping); break;
    case KeyPress:
    case KeyRelease: {
      char buffer[32];
      KeySym keysym = NoSymbol;
      XLookupString(&event.xkey, buffer, sizeof buffer, &keysym, nullptr);
      // Xlib allocates the names of Unicode keysyms without a way to free them; those are named here.
      char unicodeName[16];
      std::snprintf(unicodeName, sizeof unicodeName, "U%04lX", keysym & 0x00ffffff);
      const char* name = (keysym & 0xff000000) == 0x01000000 ? unicodeName : XKeysymToString(keysym);
      if (event.type == KeyPress)
        std::fprintf(log, "press %s %x %s\n", name != nullptr ? name : "?", event.xkey.state,
                     KeysymText(keysym).c_str());
      else
        std::fprintf(log, "release %s %x\n", name != nullptr ? name : "?", event.xkey.state);
      break;
    }
    default:
      if (xkb && event.type == xkbEventBase) {
        auto* xkbEvent = reinterpret_cast<XkbEvent*>(&event);
        if (xkbEvent->any.xkb_type == XkbMapNotify)
          XkbRefreshKeyboardMapping(&xkbEvent->map);
      }
      break;
    }
    std::fflush(log);
  }
  std::fclose(log);
  XCloseDisplay(display);
  return 0;
}
