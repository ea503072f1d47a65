#pragma once
// The access keys of a Qt window, read as a user meets them: its buttons,
// the labels of its boxes, its group boxes, tabs and menu bar titles share
// the window's Alt keys, and the items of each menu share that menu's.

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

namespace quorvane::testsupport {

namespace mnemonics_detail {

using Scope = std::map<QString, QString>;

inline void Add(Scope& scope, const QString& text, std::vector<std::string>& clashes) {
  const QKeySequence key = QKeySequence::mnemonic(text);
  if (key.isEmpty()) return;
  const QString name = key.toString(QKeySequence::PortableText);
  const auto [at, added] = scope.emplace(name, text);
  if (!added) clashes.push_back((name + ": " + at->second + " / " + text).toStdString());
}

inline void AddMenu(const QMenu* menu, std::vector<std::string>& clashes) {
  Scope scope;
  for (const QAction* action : menu->actions()) {
    Add(scope, action->text(), clashes);
    if (action->menu()) AddMenu(action->menu(), clashes);
  }
}

}  // namespace mnemonics_detail

// Every key two texts of one scope share, as "<key>: <first> / <second>";
// empty when each key of each scope is one text's.
inline std::vector<std::string> MnemonicClashes(const QWidget* window) {
  using namespace mnemonics_detail;
  std::vector<std::string> clashes;
  Scope scope;
  for (const QWidget* w : window->findChildren<QWidget*>()) {
    if (w->window() != window) continue;  // a menu's own widgets are the menu's
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
      Add(scope, button->text(), clashes);
    } else if (const auto* label = qobject_cast<const QLabel*>(w)) {
      if (label->buddy()) Add(scope, label->text(), clashes);
    } else if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
      Add(scope, group->title(), clashes);
    } else if (const auto* tabs = qobject_cast<const QTabBar*>(w)) {
      for (int i = 0; i < tabs->count(); ++i) Add(scope, tabs->tabText(i), clashes);
    } else if (const auto* bar = qobject_cast<const QMenuBar*>(w)) {
      for (const QAction* action : bar->actions()) {
        Add(scope, action->text(), clashes);
        if (action->menu()) AddMenu(action->menu(), clashes);
      }
    }
  }
  return clashes;
}

}  // namespace quorvane::testsupport
