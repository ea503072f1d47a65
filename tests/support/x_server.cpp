#include "tests/support/x_server.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QWidget>
#include <cstdlib>
#include <stdexcept>

namespace quorvane::testsupport {

XServer::XServer() {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("no pipe for Xvfb");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("cannot fork for Xvfb");
  if (pid == 0) {
    ::close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    // -displayfd: the server picks a free display and writes its number.
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
             "1024x768x24", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  pid_ = pid;
  std::string number;
  char c = 0;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  if (number.empty()) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    throw std::runtime_error("Xvfb did not start (is the xvfb package installed?)");
  }
  display_ = ":" + number;
  ::setenv("DISPLAY", display_.c_str(), 1);
}

XServer::~XServer() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

bool SendClick(QWidget& widget) {
  // XTest's fake input is the server's own pointer: it moves, presses and
  // releases as a mouse does, and reaches the program as a mouse's would.
  // Loaded at run time, so that the libraries alone are needed, not their
  // development headers.
  static void* const x11 = ::dlopen("libX11.so.6", RTLD_NOW);
  static void* const xtest = ::dlopen("libXtst.so.6", RTLD_NOW);
  if (!x11 || !xtest) return false;
  using OpenDisplay = void* (*)(const char*);
  using CloseDisplay = int (*)(void*);
  using Sync = int (*)(void*, int);
  using FakeMotion = int (*)(void*, int, int, int, unsigned long);
  using FakeButton = int (*)(void*, unsigned int, int, unsigned long);
  const auto open = reinterpret_cast<OpenDisplay>(::dlsym(x11, "XOpenDisplay"));
  const auto close = reinterpret_cast<CloseDisplay>(::dlsym(x11, "XCloseDisplay"));
  const auto sync = reinterpret_cast<Sync>(::dlsym(x11, "XSync"));
  const auto motion = reinterpret_cast<FakeMotion>(::dlsym(xtest, "XTestFakeMotionEvent"));
  const auto button = reinterpret_cast<FakeButton>(::dlsym(xtest, "XTestFakeButtonEvent"));
  if (!open || !close || !sync || !motion || !button) return false;
  void* display = open(nullptr);
  if (!display) return false;
  const QPoint at = widget.mapToGlobal(widget.rect().center());
  const bool sent = motion(display, -1, at.x(), at.y(), 0) && button(display, 1, 1, 0) &&
                    button(display, 1, 0, 0);
  sync(display, 0);
  close(display);
  return sent;
}

}  // namespace quorvane::testsupport
