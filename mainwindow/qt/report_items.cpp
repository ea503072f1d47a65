#include "mainwindow/qt/report_items.h"

#include <QList>
#include <QString>

#include "mainwindow/report_presenter.h"

namespace quorvane::mainwindow {
namespace {

QList<QStandardItem*> Items(const ReportRow& row) {
  QList<QStandardItem*> cells{new QStandardItem(QString::fromStdString(row.item)),
                              new QStandardItem(QString::fromStdString(row.count)),
                              new QStandardItem(QString::fromStdString(row.details))};
  for (QStandardItem* cell : cells) {
    cell->setEditable(false);
    if (row.pair >= 0) cell->setData(row.pair, kPairIndexRole);
  }
  cells[1]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  for (const ReportRow& child : row.children) cells[0]->appendRow(Items(child));
  return cells;
}

}  // namespace

std::unique_ptr<QStandardItemModel> ReportItems(const exporting::DrillReport& report) {
  auto model = std::make_unique<QStandardItemModel>();
  model->setHorizontalHeaderLabels(
      {QObject::tr("Item"), QObject::tr("Count"), QObject::tr("Details")});
  for (const ReportRow& row : ReportRows(report)) model->appendRow(Items(row));
  return model;
}

}  // namespace quorvane::mainwindow
