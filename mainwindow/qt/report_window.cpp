#include "mainwindow/qt/report_window.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "export/report/map_findings.h"
#include "export/report/report_svg.h"
#include "mainwindow/qt/picture_view.h"
#include "mainwindow/qt/report_items.h"
#include "mainwindow/report_presenter.h"

namespace quorvane::mainwindow {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The picture at its own size, scrolled when it is larger than its place:
// a stack-up of many spans is wide, and shrinking it would make it unreadable.
QScrollArea* Scrolled(PictureView* picture, const QString& name) {
  auto* area = new QScrollArea;
  area->setWidget(picture);
  area->setWidgetResizable(false);
  area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  area->setBackgroundRole(QPalette::Base);
  // Reachable by Tab, so that the arrow keys scroll the picture.
  area->setFocusPolicy(Qt::StrongFocus);
  area->setAccessibleName(name);
  return area;
}

std::optional<std::string> AskSavePath(QWidget* owner, const std::string& suggested) {
  const QString pdfFilter = QObject::tr("PDF report (*.pdf)");
  QString chosen;
  QString path = QFileDialog::getSaveFileName(
      owner, QObject::tr("Save report"), Q(suggested),
      QObject::tr("Text report with pictures (*.txt);;HTML report (*.html *.htm);;") + pdfFilter,
      &chosen);
  if (path.isEmpty()) return std::nullopt;
  // The PDF is chosen by the name's ending: a name typed without it under
  // the PDF type gets it, as a native dialog would give it.
  if (chosen == pdfFilter && !exporting::IsPdfPath(path.toStdString())) {
    path += QStringLiteral(".pdf");
  }
  return path.toStdString();
}

}  // namespace

ReportWindow::ReportWindow(std::shared_ptr<const exporting::RunRecord> record, Messages& messages,
                           QWidget* parent)
    : QWidget(parent, Qt::Window),
      record_(std::move(record)),
      report_(exporting::BuildDrillReport(*record_)),
      messages_(messages),
      picker_(AskSavePath) {
  setObjectName(QStringLiteral("frmReport"));
  setWindowTitle(Q(ReportWindowTitle(report_)));
  setAccessibleName(windowTitle());

  model_ = ReportItems(report_);
  tree_ = new QTreeView;
  tree_->setObjectName(QStringLiteral("tvwReport"));
  tree_->setAccessibleName(tr("Report"));
  tree_->setAccessibleDescription(
      tr("The run, its files with their tools, the via spans, what is in no file and the totals. "
         "Select a file to see its drill map."));
  tree_->setModel(model_.get());
  tree_->setUniformRowHeights(true);
  tree_->setAlternatingRowColors(true);
  tree_->expandToDepth(0);
  tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

  stackup_ = new PictureView;
  stackup_->setObjectName(QStringLiteral("picStackup"));
  stackup_->SetPicture(exporting::StackupPicture(report_));
  stackup_->setAccessibleName(tr("Stack-up picture"));

  map_ = new PictureView;
  map_->setObjectName(QStringLiteral("picDrillMap"));
  map_->setAccessibleName(tr("Drill map picture"));

  tabs_ = new QTabWidget;
  tabs_->setObjectName(QStringLiteral("tabPictures"));
  tabs_->setAccessibleName(tr("Pictures"));
  tabs_->addTab(Scrolled(stackup_, tr("Stack-up")), tr("S&tack-up"));
  tabs_->addTab(Scrolled(map_, tr("Drill map")), tr("&Drill map"));

  // The findings under the tree, so that the map beside them shows the one
  // selected.
  checks_ = MakeChecksTable();
  auto* left = new QSplitter(Qt::Vertical);
  left->addWidget(tree_);
  left->addWidget(checks_);
  left->setStretchFactor(0, 3);
  left->setStretchFactor(1, 1);

  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->addWidget(left);
  splitter->addWidget(tabs_);
  splitter->setStretchFactor(0, 2);
  splitter->setStretchFactor(1, 3);
  // Wide enough for the counts and details beside the names.
  splitter->setSizes({500, 600});

  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("lblReportStatus"));
  status_->setAccessibleName(tr("Report status"));
  status_->setText(Q(ReportStatus(report_)));

  save_ = new QPushButton(tr("Save report..."));
  save_->setObjectName(QStringLiteral("cmdSaveReport"));
  save_->setAccessibleName(tr("Save report"));
  save_->setShortcut(QKeySequence::Save);
  gerberMaps_ = new QCheckBox(tr("Drill maps as &Gerber"));
  gerberMaps_->setObjectName(QStringLiteral("chkGerberMaps"));
  gerberMaps_->setAccessibleName(tr("Drill maps as Gerber"));
  gerberMaps_->setToolTip(tr("Save the drill maps as Gerber drill drawings for the board maker"));
  close_ = new QPushButton(tr("Close"));
  close_->setObjectName(QStringLiteral("cmdCloseReport"));
  close_->setAccessibleName(tr("Close"));
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(status_, 1);
  buttons->addWidget(gerberMaps_);
  buttons->addWidget(save_);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addLayout(buttons);

  setTabOrder(tree_, checks_);
  setTabOrder(checks_, tabs_);
  setTabOrder(tabs_, gerberMaps_);
  setTabOrder(gerberMaps_, save_);
  setTabOrder(save_, close_);

  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            const QVariant pair = current.data(kPairIndexRole);
            if (pair.isValid()) ShowPair(pair.toInt());
          });
  connect(checks_, &QTableWidget::currentCellChanged, this,
          [this](int row) { FindingSelected(row); });
  connect(save_, &QPushButton::clicked, this, &ReportWindow::SaveCommand);
  connect(close_, &QPushButton::clicked, this, &QWidget::close);
  connect(escape, &QShortcut::activated, this, &QWidget::close);

  // The first file is selected, so the map is never empty and the tree has
  // its keyboard position from the start.
  const QModelIndex files = model_->index(kFilesSection, 0);
  if (model_->rowCount(files) > 0) {
    tree_->setCurrentIndex(model_->index(0, 0, files));
  }
  tree_->setFocus();
  resize(1100, 700);
}

ReportWindow::~ReportWindow() = default;

void ReportWindow::ShowPair(int index, int highlight) {
  if (index < 0 || static_cast<std::size_t>(index) >= report_.pairs.size()) return;
  if (index == shownPair_ && highlight == highlight_) return;
  std::optional<std::size_t> selected;
  if (highlight >= 0) selected = static_cast<std::size_t>(highlight);
  map_->SetPicture(
      exporting::DrillMapPicture(report_, *record_, static_cast<std::size_t>(index), selected));
  tabs_->setTabText(1, Q(DrillMapTabText(report_, index)));
  shownPair_ = index;
  highlight_ = highlight;
}

QTableWidget* ReportWindow::MakeChecksTable() {
  const std::vector<exporting::Finding> findings = exporting::ReportFindings(report_);
  auto* table = new QTableWidget(static_cast<int>(findings.size()), 4);
  table->setObjectName(QStringLiteral("tblChecks"));
  table->setAccessibleName(tr("Checks"));
  table->setAccessibleDescription(
      tr("The drill checks' findings. Select one to see it ringed on its drill map."));
  table->setHorizontalHeaderLabels({tr("Check"), tr("File"), tr("Coordinate"), tr("Detail")});
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->verticalHeader()->setVisible(false);
  table->horizontalHeader()->setStretchLastSection(true);
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const exporting::Finding& f = findings[i];
    const std::string cells[] = {f.what, f.file, f.place, f.detail};
    for (int c = 0; c < 4; ++c) {
      table->setItem(static_cast<int>(i), c, new QTableWidgetItem(Q(cells[c])));
    }
  }
  return table;
}

void ReportWindow::FindingSelected(int row) {
  const std::vector<exporting::Finding> findings = exporting::ReportFindings(report_);
  if (row < 0 || static_cast<std::size_t>(row) >= findings.size()) return;
  const exporting::Finding& f = findings[static_cast<std::size_t>(row)];
  if (f.pairs.empty()) return;
  ShowPair(static_cast<int>(f.pairs.front()), row);
  tabs_->setCurrentIndex(1);
}

void ReportWindow::SaveCommand() {
  const std::optional<std::string> chosen = picker_(this, SuggestedReportPath(report_));
  if (!chosen) return;
  const SaveOutcome outcome = SaveReport(
      report_, *record_, *chosen,
      gerberMaps_->isChecked() ? exporting::MapFormat::kGerber : exporting::MapFormat::kSvg);
  if (outcome.saved) {
    status_->setText(Q(outcome.status));
  } else {
    messages_.Show(outcome.message);
  }
}

}  // namespace quorvane::mainwindow
