#pragma once
// The message box seam of the windows: modal boxes without a title of their
// own, OK or OK and Cancel.

#include <QPointer>
#include <QWidget>

#include "platform/services.h"

namespace quorvane::platform {

class QtMessages : public Messages {
 public:
  explicit QtMessages(QWidget* owner = nullptr) : owner_(owner) {}

  // The window the boxes are modal to; none before the first window exists.
  void SetOwner(QWidget* owner) { owner_ = owner; }

  bool AskOkCancel(const std::string& text) override;

 protected:
  // The same box whatever the severity: a box's look is no part of what it says.
  void Say(Severity severity, const std::string& text) override;

 private:
  QPointer<QWidget> owner_;
};

}  // namespace quorvane::platform
