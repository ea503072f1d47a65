#include "viadefs/qt/open_via_setup.h"

#include <QPointer>

#include "viadefs/qt/frm_viasetup.h"

namespace quorvane::viadefs {

void OpenViaSetup(MainWindowLink& link, host::HostState& host, const Services& services,
                  const std::string& scratchFolder) {
  // The dialog is loaded at most once at a time: opening it again while it is
  // loaded only brings it forward.
  static QPointer<FrmViasetup> loaded;
  if (!loaded) {
    loaded = new FrmViasetup(link, host, services, scratchFolder);
    loaded->setAttribute(Qt::WA_DeleteOnClose);
    loaded->Load();
  }
  loaded->show();
  loaded->raise();
  loaded->activateWindow();
  link.SetMainWindowVisible(false);
}

}  // namespace quorvane::viadefs
