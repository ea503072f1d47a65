#include "mainwindow/qt/report_window.h"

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
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "export/report/report_files.h"
#include "export/report/report_svg.h"
#include "host/failure.h"
#include "mainwindow/qt/report_items.h"

namespace quorvane::mainwindow {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The picture at its own size, scrolled when it is larger than its place:
// a stack-up of many spans is wide, and shrinking it would make it unreadable.
QScrollArea* Scrolled(QSvgWidget* picture, const QString& name) {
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

void Load(QSvgWidget* picture, const std::string& svg) {
  picture->load(QByteArray::fromStdString(svg));
  picture->resize(picture->renderer()->defaultSize());
}

// The title element of a picture, as screen readers get it.
QString TitleOf(const std::string& svg) {
  const std::size_t open = svg.find("<title>");
  const std::size_t close = svg.find("</title>", open);
  if (open == std::string::npos || close == std::string::npos) return QString();
  QString text = Q(svg.substr(open + 7, close - open - 7));
  text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
  text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
  text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
  text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
  text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  return text;
}

std::optional<std::string> AskSavePath(QWidget* owner, const std::string& suggested) {
  const QString path = QFileDialog::getSaveFileName(owner, QObject::tr("Save report"), Q(suggested),
                                                    QObject::tr("Text report (*.txt)"));
  if (path.isEmpty()) return std::nullopt;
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
  setWindowTitle(tr("Drill report - %1").arg(Q(report_.designName)));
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

  stackup_ = new QSvgWidget;
  stackup_->setObjectName(QStringLiteral("svgStackup"));
  const std::string stackupSvg = exporting::StackupSvg(report_);
  Load(stackup_, stackupSvg);
  stackup_->setAccessibleName(tr("Stack-up picture"));
  stackup_->setAccessibleDescription(TitleOf(stackupSvg));

  map_ = new QSvgWidget;
  map_->setObjectName(QStringLiteral("svgDrillMap"));
  map_->setAccessibleName(tr("Drill map picture"));

  tabs_ = new QTabWidget;
  tabs_->setObjectName(QStringLiteral("tabPictures"));
  tabs_->setAccessibleName(tr("Pictures"));
  tabs_->addTab(Scrolled(stackup_, tr("Stack-up")), tr("S&tack-up"));
  tabs_->addTab(Scrolled(map_, tr("Drill map")), tr("&Drill map"));

  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->addWidget(tree_);
  splitter->addWidget(tabs_);
  splitter->setStretchFactor(0, 2);
  splitter->setStretchFactor(1, 3);
  // Wide enough for the counts and details beside the names.
  splitter->setSizes({500, 600});

  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("lblReportStatus"));
  status_->setAccessibleName(tr("Report status"));
  status_->setText(report_.totals.agree
                       ? tr("%1 hits in %2 files; every via crossing is in a file.")
                             .arg(report_.totals.fileHits)
                             .arg(report_.pairs.size())
                       : tr("%1 hits in %2 files; %3 via crossings are in no file.")
                             .arg(report_.totals.fileHits)
                             .arg(report_.pairs.size())
                             .arg(report_.totals.viaCrossings - report_.totals.fileHits));

  save_ = new QPushButton(tr("Save report..."));
  save_->setObjectName(QStringLiteral("cmdSaveReport"));
  save_->setAccessibleName(tr("Save report"));
  save_->setShortcut(QKeySequence::Save);
  close_ = new QPushButton(tr("Close"));
  close_->setObjectName(QStringLiteral("cmdCloseReport"));
  close_->setAccessibleName(tr("Close"));
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(status_, 1);
  buttons->addWidget(save_);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addLayout(buttons);

  setTabOrder(tree_, tabs_);
  setTabOrder(tabs_, save_);
  setTabOrder(save_, close_);

  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            const QVariant pair = current.data(kPairIndexRole);
            if (pair.isValid()) ShowPair(pair.toInt());
          });
  connect(save_, &QPushButton::clicked, this, &ReportWindow::SaveCommand);
  connect(close_, &QPushButton::clicked, this, &QWidget::close);
  connect(escape, &QShortcut::activated, this, &QWidget::close);

  // The first file is selected, so the map is never empty and the tree has
  // its keyboard position from the start.
  const QModelIndex files = model_->index(1, 0);
  if (model_->rowCount(files) > 0) {
    tree_->setCurrentIndex(model_->index(0, 0, files));
  }
  tree_->setFocus();
  resize(1100, 700);
}

ReportWindow::~ReportWindow() = default;

void ReportWindow::ShowPair(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= report_.pairs.size()) return;
  if (index == shownPair_) return;
  const std::string svg =
      exporting::DrillMapSvg(report_, *record_, static_cast<std::size_t>(index));
  Load(map_, svg);
  map_->setAccessibleDescription(TitleOf(svg));
  tabs_->setTabText(
      1, tr("&Drill map %1").arg(Q(report_.pairs[static_cast<std::size_t>(index)].stem)));
  shownPair_ = index;
}

void ReportWindow::SaveCommand() {
  std::string suggested = report_.options.exportFolder;
  if (!report_.pairs.empty() && !report_.pairs.front().path.empty()) {
    const std::string& path = report_.pairs.front().path;
    const std::size_t cut = path.find_last_of("/\\");
    suggested = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  }
  suggested += report_.options.prefix + "report.txt";
  const std::optional<std::string> chosen = picker_(this, suggested);
  if (!chosen) return;
  try {
    const std::vector<std::string> written =
        exporting::SaveReportBeside(report_, *record_, *chosen);
    status_->setText(
        tr("Saved %1 and %2 pictures beside it.").arg(Q(*chosen)).arg(written.size() - 1));
  } catch (...) {
    messages_.Show("Could not save the report: " + ErrorText(CurrentFailure()) + ".");
  }
}

}  // namespace quorvane::mainwindow
