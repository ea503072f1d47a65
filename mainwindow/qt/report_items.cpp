#include "mainwindow/qt/report_items.h"

#include <QList>
#include <QString>

namespace quorvane::mainwindow {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
QString N(std::int64_t n) { return QString::number(n); }

QList<QStandardItem*> Row(const QString& item, const QString& count, const QString& details) {
  QList<QStandardItem*> row{new QStandardItem(item), new QStandardItem(count),
                            new QStandardItem(details)};
  for (QStandardItem* cell : row) cell->setEditable(false);
  row[1]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return row;
}

QStandardItem* Section(QStandardItemModel& model, const QString& title, const QString& count) {
  QList<QStandardItem*> row = Row(title, count, QString());
  model.appendRow(row);
  return row[0];
}

}  // namespace

std::unique_ptr<QStandardItemModel> ReportItems(const exporting::DrillReport& r) {
  using namespace exporting;
  auto model = std::make_unique<QStandardItemModel>();
  model->setHorizontalHeaderLabels(
      {QObject::tr("Item"), QObject::tr("Count"), QObject::tr("Details")});

  QStandardItem* run = Section(*model, QObject::tr("Run"), QString());
  const RunOptions& o = r.options;
  run->appendRow(Row(QObject::tr("Design"), QString(), Q(r.designName)));
  run->appendRow(Row(QObject::tr("Design folder"), QString(), Q(r.designFolder)));
  run->appendRow(Row(QObject::tr("Date (UTC)"), QString(), Q(r.date)));
  run->appendRow(Row(QObject::tr("Electrical layers"),
                     N(static_cast<std::int64_t>(r.layerNames.size())), QString()));
  run->appendRow(Row(QObject::tr("Export folder"), QString(), Q(o.exportFolder)));
  run->appendRow(Row(QObject::tr("Prefix"), QString(), Q(o.prefix)));
  run->appendRow(Row(QObject::tr("Partial vias only"), QString(),
                     o.partialOnly
                         ? QObject::tr("on, drill size up to %1 mm").arg(Q(NumberText(o.sizeLimit)))
                         : QObject::tr("off")));
  run->appendRow(
      Row(QObject::tr("Offsets"), QString(),
          QObject::tr("X %1 mm, Y %2 mm").arg(Q(NumberText(o.offsetX)), Q(NumberText(o.offsetY)))));

  QStandardItem* files =
      Section(*model, QObject::tr("Files"), N(static_cast<std::int64_t>(r.pairs.size())));
  for (std::size_t k = 0; k < r.pairs.size(); ++k) {
    const ReportPair& p = r.pairs[k];
    QString details = Q(p.fileName);
    if (!p.written) details += QObject::tr(" (not written)");
    QList<QStandardItem*> row =
        Row(Q(p.stem + "  " + p.topName + " --- " + p.bottomName), N(p.hits), details);
    for (QStandardItem* cell : row) cell->setData(static_cast<int>(k), kPairIndexRole);
    for (const ReportTool& t : p.tools) {
      QList<QStandardItem*> tool = Row(QStringLiteral("T%1").arg(t.number), N(t.hits),
                                       QObject::tr("%1 mm").arg(Q(t.sizeText)));
      for (QStandardItem* cell : tool) cell->setData(static_cast<int>(k), kPairIndexRole);
      row[0]->appendRow(tool);
    }
    files->appendRow(row);
  }

  QStandardItem* spans =
      Section(*model, QObject::tr("Via spans"), N(static_cast<std::int64_t>(r.spans.size())));
  for (const ReportSpan& s : r.spans) {
    QStringList pairs;
    for (std::int32_t k : s.pairs) pairs << Q(PairStem(static_cast<std::size_t>(k)));
    spans->appendRow(Row(QObject::tr("Layers %1 to %2").arg(s.startLayer).arg(s.endLayer),
                         N(s.vias),
                         QObject::tr("split into %1").arg(pairs.join(QStringLiteral(", ")))));
  }

  std::int64_t omittedVias = 0;
  for (const ReportOmission& m : r.omitted) omittedVias += m.vias;
  QStandardItem* omitted = Section(*model, QObject::tr("In no file"), N(omittedVias));
  for (const ReportOmission& m : r.omitted) {
    omitted->appendRow(
        Row(Q(OmitReasonKey(m.reason)), N(m.vias),
            QObject::tr("%1; %2 pair crossings").arg(Q(OmitReasonText(m.reason))).arg(m.hits)));
  }

  const ReportTotals& t = r.totals;
  QStandardItem* totals = Section(*model, QObject::tr("Totals"), QString());
  totals->appendRow(Row(QObject::tr("Hits in the files"), N(t.fileHits), QString()));
  totals->appendRow(
      Row(QObject::tr("Vias times the pairs each crosses"), N(t.viaCrossings), QString()));
  totals->appendRow(Row(QObject::tr("Check"), QString(),
                        t.agree ? QObject::tr("the files hold every crossing")
                                : QObject::tr("the files hold %1 hits fewer; see In no file")
                                      .arg(t.viaCrossings - t.fileHits)));

  if (!r.staleFiles.empty()) {
    QStandardItem* stale = Section(*model, QObject::tr("Stale files"),
                                   N(static_cast<std::int64_t>(r.staleFiles.size())));
    for (const std::string& name : r.staleFiles) {
      stale->appendRow(Row(Q(name), QString(), QObject::tr("not written by this run")));
    }
  }
  return model;
}

}  // namespace quorvane::mainwindow
