#pragma once
// A real X server for the tests that need the xcb platform rather than the
// offscreen one: user input that travels through the window system the way
// a mouse click does, queued where the toolkit queues it, which the
// offscreen platform's synchronous test events never are.
//
// x11_test_main.cpp starts one Xvfb per suite before the QApplication
// exists; SendClick moves the server's pointer over a widget and clicks
// there (XTest), as the mouse would.

#include <string>

class QWidget;

namespace quorvane::testsupport {

class XServer {
 public:
  // Starts Xvfb on a free display and points $DISPLAY at it. Throws
  // std::runtime_error when Xvfb cannot be started.
  XServer();
  ~XServer();  // ends the server
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& display() const { return display_; }

 private:
  int pid_ = -1;
  std::string display_;
};

// A left click in the middle of the widget, made by the X server: it reaches
// the widget only through the toolkit's event queue. False when the click
// could not be made (no libXtst).
bool SendClick(QWidget& widget);

}  // namespace quorvane::testsupport
