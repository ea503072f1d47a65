#include "mainwindow/ostrel_main.h"

#include <QCoreApplication>

#include "host/design_summary.h"
#include "host/failure.h"
#include "platform/app_paths.h"
#include "settings/check_value.h"
#include "settings/settings.h"
#include "ui_ostrel_main.h"
#ifdef QUORVANE_HAVE_VIADEFS_UI
#include "viadefs/open_via_setup.h"
#endif

namespace quorvane::mainwindow {
namespace {

constexpr const char* kNoSessionAtStart =
    "No Layout session detected. Please check and click 'Refresh'.";
constexpr const char* kNoSession = "No Layout session detected.";
constexpr const char* kPrefixKey = "FNprefix";
constexpr const char* kPartialOnlyKey = "partialonly";
constexpr const char* kSizeLimitKey = "partialmaxsize";

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

OstrelMain::OstrelMain(host::HostState& host, const Services& services, std::string scratchFolder,
                       platform::FolderPicker& picker, platform::FileManager& fileManager,
                       QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::OstrelMain>()),
      host_(host),
      services_(services),
      scratchFolder_(std::move(scratchFolder)),
      picker_(picker),
      fileManager_(fileManager),
      endProgram_([] { QCoreApplication::exit(0); }) {
  ui_->setupUi(this);
  ConnectControls();
  StartUp();
}

OstrelMain::~OstrelMain() = default;

void OstrelMain::ConnectControls() {
  connect(ui_->cmdRefresh, &QPushButton::clicked, this, [this] { RefreshCommand(); });
  connect(ui_->cmdBrowse, &QPushButton::clicked, this, [this] { BrowseCommand(); });
  connect(ui_->cmdExplore, &QPushButton::clicked, this, [this] { ExploreCommand(); });
  connect(ui_->cmdClose, &QPushButton::clicked, this, [this] { CloseCommand(); });
  connect(ui_->cmdRun, &QPushButton::clicked, this, [this] { RunCommand(); });
  connect(ui_->cmdSetVias, &QPushButton::clicked, this, [this] { SetViasCommand(); });
  // textChanged and toggled, not textEdited and clicked: a change made from
  // code must reach the handlers too, and IsLoading is what holds them back.
  connect(ui_->txbFnamePrefix, &QLineEdit::textChanged, this, &OstrelMain::PrefixChanged);
  connect(ui_->chkPartialViasOnly, &QCheckBox::toggled, this, &OstrelMain::PartialOnlyClicked);
}

void OstrelMain::StartUp() {
  WhileLoading([this] {
    setWindowTitle(QStringLiteral("Quorvane output V.") + QStringLiteral("1.40"));
    if (!host::ConnectToLayout(host_.LayoutSession, host_.attach)) {
      services_.messages.Show(kNoSessionAtStart);
      ShowRefresh();
      fillPending_ = true;
      return;
    }
    host::ShowDesignSummary(host_, ViaCount, *this);
    FillInputs();
  });
}

bool OstrelMain::WhileLoading(const std::function<void()>& steps) {
  IsLoading = host::kTrue;
  try {
    steps();
  } catch (...) {
    // Down before the message: the window is the user's again from here on.
    IsLoading = host::kFalse;
    services_.messages.Show(ErrorText(CurrentFailure()) + ".");
    return false;
  }
  IsLoading = host::kFalse;
  return true;
}

void OstrelMain::FillInputs() {
  if (!host_.LayoutSession) throw Failure::ObjectMissing();
  ui_->txbExportFolder->setText(Q(exporting::HostFolderText(*host_.LayoutSession)));

  ui_->txbFnamePrefix->setText(Q(exporting::StartUpPrefix(services_)));

  const bool partialOnly = settings::GetpaSettingBool(services_, kPartialOnlyKey);
  ui_->txbStackedSizeMax->setText(
      Q(services_.locale.FromDouble(settings::GetpaSettingDbl(services_, kSizeLimitKey))));
  settings::SetCheckValue(ui_->chkPartialViasOnly, partialOnly);
  ui_->TxbOffsetX->setText(QStringLiteral("0"));
  ui_->TxbOffsetY->setText(QStringLiteral("0"));
}

void OstrelMain::RefreshCommand() {
  if (!host::ConnectToLayout(host_.LayoutSession, host_.attach)) {
    services_.messages.Show(kNoSession);
    return;
  }
  try {
    host::ShowDesignSummary(host_, ViaCount, *this);
  } catch (...) {
    services_.messages.Show(ErrorText(CurrentFailure()) + " in function 'cmdRefresh'.");
    return;
  }
  if (fillPending_ && WhileLoading([this] { FillInputs(); })) fillPending_ = false;
}

void OstrelMain::BrowseCommand() {
  std::string chosen;
  try {
    if (!host_.LayoutSession) throw Failure::ObjectMissing();
    const std::string start = exporting::HostFolderText(*host_.LayoutSession);
    chosen = BrowseDirectory("Please browse to select export folder...", start, this);
  } catch (...) {
    services_.messages.Show(ErrorText(CurrentFailure()) + " in function 'cmdBrowse'.");
    return;
  }
  // The separator goes on even when the path already ends in one.
  ui_->txbExportFolder->setText(chosen.empty() ? QString()
                                               : Q(chosen + platform::FolderSeparator()));
}

std::string OstrelMain::BrowseDirectory(const std::string& title, const std::string& startFolder,
                                        QWidget* owner) {
  try {
    const std::optional<std::string> chosen = picker_.PickFolder(title, startFolder, owner);
    return chosen ? *chosen : startFolder;
  } catch (...) {
    services_.messages.Show(ErrorText(CurrentFailure()) + " in function 'BrowseDirectory'.");
    return std::string();
  }
}

void OstrelMain::ExploreCommand() {
  if (!host::ConnectToLayout(host_.LayoutSession, host_.attach)) {
    services_.messages.Show(kNoSession);
    return;
  }
  try {
    fileManager_.OpenFolder(ui_->txbExportFolder->text().toStdString());
  } catch (...) {
    services_.messages.Show(ErrorText(CurrentFailure()) + " in function 'cmdExplore'.");
  }
}

void OstrelMain::CloseCommand() { endProgram_(); }

void OstrelMain::RunCommand() {
  exporting::RunInputs inputs;
  inputs.exportFolder = ui_->txbExportFolder->text().toStdString();
  inputs.partialOnly = ui_->chkPartialViasOnly->isChecked();
  inputs.sizeLimit = ui_->txbStackedSizeMax->text().toStdString();
  inputs.offsetX = ui_->TxbOffsetX->text().toStdString();
  inputs.offsetY = ui_->TxbOffsetY->text().toStdString();
  inputs.prefix = ui_->txbFnamePrefix->text().toStdString();
  exporting::RunContext context{host_, services_, scratchFolder_, ExportFolder, ViaCount, runLock_};
  exporting::cmdRun(context, inputs, *this);
}

void OstrelMain::SetViasCommand() {
#ifdef QUORVANE_HAVE_VIADEFS_UI
  viadefs::OpenViaSetup(*this, host_, services_, scratchFolder_);
#endif
}

void OstrelMain::PrefixChanged(const QString& text) {
  if (IsLoading) return;
  settings::SavepaSetting(services_, kPrefixKey, text.toStdString());
}

void OstrelMain::PartialOnlyClicked(bool checked) {
  if (IsLoading) return;
  try {
    settings::SavepaSettingBool(services_, kPartialOnlyKey, checked);
  } catch (...) {
    services_.messages.Show(ErrorText(CurrentFailure()) + " in function 'chkPartialViasOnly'.");
  }
}

void OstrelMain::SetMainWindowVisible(bool visible) { setVisible(visible); }

void OstrelMain::SetRunEnabled(bool enabled) { ui_->cmdRun->setEnabled(enabled); }

void OstrelMain::SetStatusCaption(const std::string& caption) {
  ui_->Label1->setText(Q(caption));
  ui_->Label1->setVisible(true);
  // The run holds the event loop; without a repaint now, the progress of a
  // long run would never reach the screen.
  ui_->Label1->repaint();
}

void OstrelMain::ShowRefresh() { ui_->cmdRefresh->setVisible(true); }

void OstrelMain::SetExportFolderText(const std::string& text) {
  ui_->txbExportFolder->setText(Q(text));
}

void OstrelMain::SetSizeLimitEnabled(bool enabled) { ui_->txbStackedSizeMax->setEnabled(enabled); }

}  // namespace quorvane::mainwindow
