#include "viadefs/qt/frm_viasetup.h"

#include <QCloseEvent>
#include <QLabel>

#include "host/busy_wait.h"
#include "ui_frm_viasetup.h"
#include "viadefs/qt/check_value.h"

namespace quorvane::viadefs {
namespace {

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

// While a button's handler waits for a busy editor the note line says so,
// as the main window's status line does, painted at once since the pauses
// between the editor's refusals hold the event loop; the layer note is back
// once the handler is done. (The load runs before the dialog is shown: the
// main window says it then.)
class BusyNote {
 public:
  BusyNote(QLabel* label, const std::string& note)
      : label_(label), note_(note), scope_([this](const std::string& text) { Show(text); }) {}
  ~BusyNote() {
    if (scope_.shown()) Show(note_);
  }
  BusyNote(const BusyNote&) = delete;
  BusyNote& operator=(const BusyNote&) = delete;

 private:
  void Show(const std::string& text) {
    label_->setText(ToQt(text));
    label_->repaint();
  }

  QLabel* label_;
  const std::string& note_;
  host::BusyNoticeScope scope_;
};

}  // namespace

FrmViasetup::FrmViasetup(MainWindowLink& link, host::HostState& host, const Services& services,
                         const std::string& scratchFolder, QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::frmViasetup>()),
      link_(link),
      form_{*this, host, services, scratchFolder, {}} {
  ui_->setupUi(this);
  ConnectHandlers();
}

FrmViasetup::~FrmViasetup() = default;

void FrmViasetup::ConnectHandlers() {
  connect(ui_->txbPrefix, &QLineEdit::textChanged, this, [this] { PrefixChanged(form_); });
  for (int i = 0; i < kSizeBoxCount; ++i) {
    connect(txbTop(i), &QLineEdit::textChanged, this, [this, i] { txbTop_Change(i); });
  }
  // toggled, not clicked: a change made from code must run the handler too.
  connect(ui_->chkExcludeTopToBottom, &QAbstractButton::toggled, this,
          [this] { ExcludeTopToBottomClicked(form_); });
  connect(ui_->cmdRereadLayers, &QAbstractButton::clicked, this,
          &FrmViasetup::cmdRereadLayers_Click);
  connect(ui_->cmdSavetoLayout, &QAbstractButton::clicked, this,
          &FrmViasetup::cmdSavetoLayout_Click);
  connect(ui_->cmdClose, &QAbstractButton::clicked, this, &FrmViasetup::cmdClose_Click);
}

void FrmViasetup::Load() { LoadViaSetup(form_); }

void FrmViasetup::closeEvent(QCloseEvent* event) {
  link_.SetMainWindowVisible(true);
  event->accept();
}

void FrmViasetup::txbTop_Change(int index) { SizeChanged(form_, index); }

void FrmViasetup::cmdRereadLayers_Click() {
  BusyNote busy(ui_->lblNote, form_.state.note);
  Regenerate(form_);
  link_.RefreshCommand();
}

void FrmViasetup::cmdSavetoLayout_Click() {
  BusyNote busy(ui_->lblNote, form_.state.note);
  SaveToLayout(form_);
}

void FrmViasetup::cmdClose_Click() {
  link_.SetMainWindowVisible(true);
  close();
}

QLineEdit* FrmViasetup::txbTop(int index) const {
  switch (index) {
    case kStartSizeBox:
      return ui_->txbTop_0;
    case kInnerSizeBox:
      return ui_->txbTop_1;
    case kEndSizeBox:
      return ui_->txbTop_2;
    case kDrillSizeBox:
      return ui_->txbTop_3;
    default:
      return nullptr;
  }
}

std::string FrmViasetup::PrefixText() const { return ui_->txbPrefix->text().toStdString(); }

void FrmViasetup::SetPrefixText(const std::string& text) { ui_->txbPrefix->setText(ToQt(text)); }

void FrmViasetup::SetNote(const std::string& text) { ui_->lblNote->setText(ToQt(text)); }

void FrmViasetup::SetSaveEnabled(bool enabled) { ui_->cmdSavetoLayout->setEnabled(enabled); }

std::string FrmViasetup::SizeText(int index) const {
  QLineEdit* box = txbTop(index);
  return box ? box->text().toStdString() : std::string();
}

void FrmViasetup::SetSizeText(int index, const std::string& text) {
  if (QLineEdit* box = txbTop(index)) box->setText(ToQt(text));
}

bool FrmViasetup::ExcludeChecked() const { return ui_->chkExcludeTopToBottom->isChecked(); }

void FrmViasetup::SetExcludeChecked(bool checked) {
  settings::SetCheckValue(ui_->chkExcludeTopToBottom, checked);
}

void FrmViasetup::ClearList() { ui_->lstVias->clear(); }

void FrmViasetup::AddToList(const std::string& name) { ui_->lstVias->addItem(ToQt(name)); }

void FrmViasetup::SetWaitCursor(bool wait) {
  // On the dialog only: a message box about the import keeps its arrow.
  if (wait) {
    setCursor(Qt::WaitCursor);
  } else {
    unsetCursor();
  }
}

}  // namespace quorvane::viadefs
