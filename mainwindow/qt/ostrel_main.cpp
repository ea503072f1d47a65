#include "mainwindow/qt/ostrel_main.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QWidgetAction>

#include "host/busy_wait.h"
#include "mainwindow/qt/drill_format_menu.h"
#include "platform/app_paths.h"
#include "ui_ostrel_main.h"
#include "viadefs/qt/check_value.h"
#include "viadefs/qt/open_via_setup.h"

namespace quorvane::mainwindow {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A labelled text field standing in a menu, as Options holds the checks'
// limits.
QLineEdit* AddMenuField(QMenu* menu, const QString& name, const QString& label) {
  auto* action = new QWidgetAction(menu);
  auto* holder = new QWidget(menu);
  auto* layout = new QHBoxLayout(holder);
  layout->setContentsMargins(24, 2, 8, 2);
  auto* caption = new QLabel(label, holder);
  auto* field = new QLineEdit(holder);
  field->setObjectName(name);
  field->setAccessibleName(label);
  field->setMaximumWidth(80);
  caption->setBuddy(field);
  layout->addWidget(caption, 1);
  layout->addWidget(field);
  action->setDefaultWidget(holder);
  menu->addAction(action);
  return field;
}

}  // namespace

OstrelMain::OstrelMain(host::HostState& host, const Services& services, std::string scratchFolder,
                       platform::FolderPicker& picker, platform::FileManager& fileManager,
                       RunGuards guards, QWidget* parent)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::OstrelMain>()),
      host_(host),
      services_(services),
      scratchFolder_(std::move(scratchFolder)),
      picker_(picker),
      endProgram_([] { QCoreApplication::exit(0); }),
      presenter_(*this, host, services,
                 WindowPlatform{fileManager, scratchFolder_, platform::FolderSeparator(),
                                guards.runLock, guards.journal}) {
  ui_->setupUi(this);
  progress_ = new QProgressBar(ui_->statusBar);
  progress_->setObjectName(QStringLiteral("runProgress"));
  // Counts, not a percentage: vias read of the design's, then files written.
  progress_->setFormat(QStringLiteral("%v of %m"));
  progress_->setVisible(false);
  ui_->statusBar->addPermanentWidget(progress_, 1);
  drillFormat_ = new DrillFormatMenu(ui_->menuOptions, presenter_);
  AddCheckOptions();
  ConnectControls();
  presenter_.StartUp();
}

OstrelMain::~OstrelMain() = default;

void OstrelMain::AddCheckOptions() {
  QMenu* menu = ui_->menuOptions;
  menu->addSeparator();
  checkOnly_ = menu->addAction(tr("Chec&k only: write no drill file"));
  checkOnly_->setObjectName(QStringLiteral("mnuCheckOnly"));
  checkOnly_->setCheckable(true);
  minHoleSpacing_ =
      AddMenuField(menu, QStringLiteral("txbMinHoleSpacing"), tr("Minimum hole spacing (mm)"));
  maxStack_ = AddMenuField(menu, QStringLiteral("txbMaxStack"), tr("Maximum stack"));
  MainPresenter* p = &presenter_;
  // textEdited: what start-up puts there is the store's already.
  connect(minHoleSpacing_, &QLineEdit::textEdited, this, [p] { p->CheckLimitsEdited(); });
  connect(maxStack_, &QLineEdit::textEdited, this, [p] { p->CheckLimitsEdited(); });
}

bool OstrelMain::CheckOnlyChecked() const { return checkOnly_ && checkOnly_->isChecked(); }

std::string OstrelMain::MinHoleSpacingText() const {
  return minHoleSpacing_ ? minHoleSpacing_->text().toStdString() : std::string();
}

std::string OstrelMain::MaxStackText() const {
  return maxStack_ ? maxStack_->text().toStdString() : std::string();
}

void OstrelMain::SetCheckLimitTexts(const std::string& minHoleSpacing,
                                    const std::string& maxStack) {
  if (minHoleSpacing_) minHoleSpacing_->setText(Q(minHoleSpacing));
  if (maxStack_) maxStack_->setText(Q(maxStack));
}

void OstrelMain::ConnectControls() {
  MainPresenter* p = &presenter_;
  connect(ui_->cmdRefresh, &QPushButton::clicked, this, [p] { p->RefreshCommand(); });
  connect(ui_->cmdBrowse, &QPushButton::clicked, this, [p] { p->BrowseCommand(); });
  connect(ui_->cmdExplore, &QPushButton::clicked, this, [p] { p->ExploreCommand(); });
  connect(ui_->cmdClose, &QPushButton::clicked, this, [p] { p->CloseCommand(); });
  connect(ui_->cmdRun, &QPushButton::clicked, this, [p] { p->RunCommand(); });
  connect(ui_->cmdReport, &QPushButton::clicked, this, [p] { p->ReportCommand(); });
  connect(ui_->cmdSetVias, &QPushButton::clicked, this, [p] { p->SetViasCommand(); });
  // textChanged and toggled, not textEdited and clicked: a change made from
  // code must reach the handlers too, and IsLoading is what holds them back.
  connect(ui_->txbFnamePrefix, &QLineEdit::textChanged, this, [p] { p->PrefixChanged(); });
  connect(ui_->chkPartialViasOnly, &QCheckBox::toggled, this, [p] { p->PartialOnlyClicked(); });
  connect(ui_->mnuWriteAttributes, &QAction::toggled, this, [p] { p->AttributesClicked(); });
}

void OstrelMain::SetTitle(const std::string& title) { setWindowTitle(Q(title)); }

void OstrelMain::ShowDrillFormat(const exporting::DrillFormat& format) {
  drillFormat_->Show(format);
}

void OstrelMain::SetOutputCaption(const std::string& caption) { ui_->Label2->setText(Q(caption)); }

void OstrelMain::SetStatusCaption(const std::string& caption) {
  ui_->Label1->setText(Q(caption));
  ui_->Label1->setVisible(true);
  // The run holds the event loop; without a repaint now, the progress of a
  // long run would never reach the screen.
  ui_->Label1->repaint();
}

QWidget* OstrelMain::Widget(Control control) const {
  switch (control) {
    case Control::cmdSetVias:
      return ui_->cmdSetVias;
    case Control::cmdRefresh:
      return ui_->cmdRefresh;
    case Control::txbExportFolder:
      return ui_->txbExportFolder;
    case Control::cmdBrowse:
      return ui_->cmdBrowse;
    case Control::txbFnamePrefix:
      return ui_->txbFnamePrefix;
    case Control::chkPartialViasOnly:
      return ui_->chkPartialViasOnly;
    case Control::txbStackedSizeMax:
      return ui_->txbStackedSizeMax;
    case Control::TxbOffsetX:
      return ui_->TxbOffsetX;
    case Control::TxbOffsetY:
      return ui_->TxbOffsetY;
    case Control::cmdRun:
      return ui_->cmdRun;
    case Control::cmdClose:
      return ui_->cmdClose;
    case Control::cmdExplore:
      return ui_->cmdExplore;
  }
  return nullptr;
}

QLineEdit* OstrelMain::Box(Control box) const { return qobject_cast<QLineEdit*>(Widget(box)); }

std::string OstrelMain::Text(Control box) const {
  QLineEdit* edit = Box(box);
  return edit ? edit->text().toStdString() : std::string();
}

void OstrelMain::SetText(Control box, const std::string& text) {
  if (QLineEdit* edit = Box(box)) edit->setText(Q(text));
}

bool OstrelMain::PartialOnlyChecked() const { return ui_->chkPartialViasOnly->isChecked(); }

void OstrelMain::SetPartialOnlyChecked(bool checked) {
  settings::SetCheckValue(ui_->chkPartialViasOnly, checked);
}

bool OstrelMain::AttributesChecked() const { return ui_->mnuWriteAttributes->isChecked(); }

void OstrelMain::SetAttributesChecked(bool checked) {
  // toggled fires for a change from code too, and runs the handler.
  ui_->mnuWriteAttributes->setChecked(checked);
}

void OstrelMain::SetEnabled(Control control, bool enabled) {
  if (QWidget* widget = Widget(control)) widget->setEnabled(enabled);
}

void OstrelMain::SetCaption(Control button, const std::string& caption) {
  if (auto* widget = qobject_cast<QAbstractButton*>(Widget(button))) widget->setText(Q(caption));
}

void OstrelMain::ShowRefresh() { ui_->cmdRefresh->setVisible(true); }

void OstrelMain::SetWaitCursor(bool wait) {
  // On the window, not the application: message boxes of the run keep the
  // arrow, and so does the one button that can still be pressed.
  if (wait) {
    setCursor(Qt::WaitCursor);
    ui_->cmdRun->setCursor(Qt::ArrowCursor);
  } else {
    unsetCursor();
    ui_->cmdRun->unsetCursor();
  }
}

void OstrelMain::ShowProgress(bool shown) { progress_->setVisible(shown); }

void OstrelMain::SetProgress(std::int32_t done, std::int32_t total) {
  progress_->setRange(0, total);
  progress_->setValue(done);
}

void OstrelMain::ProcessEvents() {
  // The waits for the editor hand the window system's events over without
  // user input; on X the toolkit then keeps the clicks it read aside and
  // looks at them again only once the loop is woken, which a frozen editor
  // never does. Woken here, a Cancel click is always among the events.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
    dispatcher->wakeUp();
  }
  QCoreApplication::processEvents();
}

void OstrelMain::closeEvent(QCloseEvent* event) {
  if (presenter_.CloseRequested()) {
    event->accept();
  } else {
    event->ignore();
  }
}

std::optional<std::string> OstrelMain::PickFolder(const std::string& title,
                                                  const std::string& startFolder) {
  return picker_.PickFolder(title, startFolder, this);
}

void OstrelMain::OpenViaSetup(viadefs::MainWindowLink& link) {
  // The dialog loads before it is shown, so a wait for a busy editor is said
  // in this window's status line, which gets its text back after.
  const std::string caption = ui_->Label1->text().toStdString();
  host::BusyNoticeScope busyNotice([this](const std::string& text) { SetStatusCaption(text); });
  viadefs::OpenViaSetup(link, host_, services_, scratchFolder_);
  if (busyNotice.shown()) SetStatusCaption(caption);
}

void OstrelMain::SetVisible(bool visible) { setVisible(visible); }

void OstrelMain::EndProgram() { endProgram_(); }

void OstrelMain::SetReportAvailable(bool available) { ui_->cmdReport->setVisible(available); }

void OstrelMain::OpenReport(std::shared_ptr<const exporting::RunRecord> record) {
  // One report window, on the latest run; an older one gives way.
  if (reportWindow_) reportWindow_->close();
  auto* window = new ReportWindow(std::move(record), services_.messages, this);
  window->setAttribute(Qt::WA_DeleteOnClose);
  reportWindow_ = window;
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace quorvane::mainwindow
