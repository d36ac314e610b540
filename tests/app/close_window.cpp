// close_window TITLE: asks the top-level window with that title to close, as
// a window manager's close button does (WM_DELETE_WINDOW), on an X server
// that has no window manager.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>

namespace {

// The title as the program sets it in UTF-8 (_NET_WM_NAME), so that a title
// with Polish letters is found; the Latin-1 name otherwise.
bool HasTitle(Display* display, Window window, const char* title) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* utf8 = nullptr;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(display, "UTF8_STRING", False), &type, &format, &items, &after,
                         &utf8) == Success &&
      utf8) {
    const bool match = std::strcmp(reinterpret_cast<const char*>(utf8), title) == 0;
    XFree(utf8);
    if (match) return true;
  }
  char* name = nullptr;
  if (!XFetchName(display, window, &name) || !name) return false;
  const bool match = std::strcmp(name, title) == 0;
  XFree(name);
  return match;
}

Window Find(Display* display, Window window, const char* title) {
  if (HasTitle(display, window, title)) return window;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) found = Find(display, children[i], title);
  if (children) XFree(children);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: close_window TITLE\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "close_window: no display\n");
    return 1;
  }
  const Window window = Find(display, DefaultRootWindow(display), argv[1]);
  if (!window) {
    std::fprintf(stderr, "close_window: no window \"%s\"\n", argv[1]);
    XCloseDisplay(display);
    return 1;
  }
  XEvent event;
  std::memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
  XCloseDisplay(display);
  return 0;
}
