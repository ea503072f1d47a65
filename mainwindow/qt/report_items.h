#pragma once
// The report as a tree for a QTreeView: the run, the files with their tools,
// the via spans, what is in no file, the totals and the stale files.

#include <QStandardItemModel>
#include <memory>

#include "export/report/drill_report.h"

namespace quorvane::mainwindow {

// The item role that carries a pair's index on its row and its tools' rows.
inline constexpr int kPairIndexRole = Qt::UserRole + 1;

std::unique_ptr<QStandardItemModel> ReportItems(const exporting::DrillReport& report);

}  // namespace quorvane::mainwindow
