#pragma once
// What a label showed each time it was painted: a text set and taken back
// while a wait holds the event loop reaches the user only if it was painted
// meanwhile, so the label's text before and after proves nothing.

#include <QEvent>
#include <QLabel>
#include <QObject>
#include <string>
#include <vector>

namespace quorvane::testsupport {

class LabelPaints : public QObject {
 public:
  explicit LabelPaints(QLabel* label) : label_(label) { label_->installEventFilter(this); }
  ~LabelPaints() override { label_->removeEventFilter(this); }
  LabelPaints(const LabelPaints&) = delete;
  LabelPaints& operator=(const LabelPaints&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == label_ && event->type() == QEvent::Paint) {
      texts.push_back(label_->text().toStdString());
    }
    return false;
  }

  std::vector<std::string> texts;

 private:
  QLabel* label_;
};

}  // namespace quorvane::testsupport
