#include "mainwindow/qt/drill_format_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "mainwindow/drill_format_items.h"
#include "mainwindow/main_presenter.h"

namespace quorvane::mainwindow {
namespace {

QAction* Item(QMenu* menu, QActionGroup* group, const char* name, const char* caption) {
  QAction* action = menu->addAction(QString::fromUtf8(caption));
  action->setObjectName(QString::fromUtf8(name));
  action->setCheckable(true);
  group->addAction(action);
  return action;
}

}  // namespace

DrillFormatMenu::DrillFormatMenu(QMenu* options, MainPresenter& presenter) : QObject(options) {
  QMenu* menu = options->addMenu(QString::fromUtf8(kDrillFormatMenuText));
  menu->setObjectName(QString::fromUtf8(kDrillFormatMenuName));
  MainPresenter* p = &presenter;
  // triggered, not toggled: Show checks items from code, and only a user's
  // choice is a choice.
  auto* units = new QActionGroup(menu);
  for (const DrillUnitsItem& item : kDrillUnitsItems) {
    QAction* a = Item(menu, units, item.objectName, item.caption);
    connect(a, &QAction::triggered, this, [p, u = item.units] { p->DrillUnitsChosen(u); });
    units_.push_back(a);
  }
  menu->addSeparator();
  auto* digits = new QActionGroup(menu);
  for (const DrillDigitsItem& item : kDrillDigitsItems) {
    QAction* a = Item(menu, digits, item.objectName, item.digits);
    connect(a, &QAction::triggered, this, [p, d = item.digits] { p->DrillDigitsChosen(d); });
    digits_.push_back(a);
  }
  menu->addSeparator();
  auto* zeros = new QActionGroup(menu);
  for (const DrillZerosItem& item : kDrillZerosItems) {
    QAction* a = Item(menu, zeros, item.objectName, item.caption);
    connect(a, &QAction::triggered, this, [p, z = item.zeros] { p->DrillZerosChosen(z); });
    zeros_.push_back(a);
  }
  Show(presenter.drillFormat());
}

void DrillFormatMenu::Show(const exporting::DrillFormat& format) {
  for (std::size_t i = 0; i < units_.size(); ++i) {
    units_[i]->setChecked(kDrillUnitsItems[i].units == format.units);
  }
  for (std::size_t i = 0; i < digits_.size(); ++i) {
    digits_[i]->setChecked(DigitsChecked(format, kDrillDigitsItems[i].digits));
    digits_[i]->setEnabled(DigitsEnabled(format, kDrillDigitsItems[i].digits));
  }
  for (std::size_t i = 0; i < zeros_.size(); ++i) {
    zeros_[i]->setChecked(kDrillZerosItems[i].zeros == format.zeros);
  }
}

}  // namespace quorvane::mainwindow
