#pragma once

namespace quorvane::viadefs {

// What the via setup dialog needs of the main window, without depending on it.
class MainWindowLink {
 public:
  virtual ~MainWindowLink() = default;
  // The main window's Refresh command, as if its button had been pressed.
  virtual void RefreshCommand() = 0;
  virtual void SetMainWindowVisible(bool visible) = 0;
};

}  // namespace quorvane::viadefs
