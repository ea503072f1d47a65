#pragma once
// Options > Drill file format of the Qt main window: a submenu of three
// groups of exclusive choices (units, digits, zeros) that reports each
// choice to the presenter and shows the presenter's format.

#include <QObject>
#include <vector>

#include "mainwindow/drill_format_items.h"

class QAction;
class QMenu;

namespace quorvane::mainwindow {

class MainPresenter;

class DrillFormatMenu : public QObject {
 public:
  // Adds the submenu at the end of options.
  DrillFormatMenu(QMenu* options, MainPresenter& presenter);

  // Checks the format's items and disables the digits of the other unit;
  // nothing is reported back (only a user's trigger is).
  void Show(const exporting::DrillFormat& format);

 private:
  std::vector<QAction*> units_;
  std::vector<QAction*> digits_;
  std::vector<QAction*> zeros_;
};

}  // namespace quorvane::mainwindow
