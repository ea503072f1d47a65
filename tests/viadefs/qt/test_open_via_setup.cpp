/*
 * Checks how OpenViaSetup manages the lifetime of the dialog: it hides the main window, keeps a
 * single dialog while one is loaded, and shows the main window again on closing. The tests find
 * the dialog among the application's top-level widgets and run its deferred deletion by hand after
 * closing it.
 */
#include "viadefs/qt/open_via_setup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include "tests/viadefs/qt/dialog_fixture.h"

namespace quorvane::viadefs {
namespace {

using ::testing::ElementsAre;
using namespace testsupport;

FrmViasetup* LoadedDialog() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == "frmViasetup") return qobject_cast<FrmViasetup*>(w);
  }
  return nullptr;
}

// A deferred delete waits for an event loop, and none runs here, so the closed dialog would
// otherwise still be found.
void ProcessDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

TEST_F(ViaSetupDialog, OpeningHidesTheMainWindowAndEveryWayOfClosingShowsIt) {
  struct Way {
    const char* label;
    void (*close)(FrmViasetup*);
  };
  const Way ways[] = {
      {"Close button",
       [](FrmViasetup* d) { QTest::mouseClick(Button(d, "cmdClose"), Qt::LeftButton); }},
      {"window's own close", [](FrmViasetup* d) { d->close(); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.label);
    // Emptied for each way of closing, so that the single false expected below belongs to this
    // opening.
    link.visibility.clear();
    OpenViaSetup(link, host, services.services, Folder());
    // QPointer turns null when the dialog is destroyed, which makes the later check possible
    // without touching freed memory.
    QPointer<FrmViasetup> dialog = LoadedDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_THAT(link.visibility, ElementsAre(false));
    EXPECT_EQ(ListNames(dialog), kSixNames);

    // Opening again while it is loaded keeps the one dialog.
    OpenViaSetup(link, host, services.services, Folder());
    EXPECT_EQ(LoadedDialog(), dialog.data());

    way.close(dialog);
    ProcessDeletes();

    EXPECT_FALSE(dialog) << "the dialog is unloaded";
    ASSERT_FALSE(link.visibility.empty());
    EXPECT_TRUE(link.visibility.back());
    EXPECT_EQ(LoadedDialog(), nullptr);
  }
}

TEST_F(ViaSetupDialog, AReopenedDialogIsLoadedAfresh) {
  OpenViaSetup(link, host, services.services, Folder());
  FrmViasetup* first = LoadedDialog();
  ASSERT_NE(first, nullptr);
  QTest::mouseClick(Exclude(first), Qt::LeftButton);
  Type(Box(first, "txbPrefix"), "pv");
  first->close();
  ProcessDeletes();

  OpenViaSetup(link, host, services.services, Folder());
  FrmViasetup* second = LoadedDialog();
  ASSERT_NE(second, nullptr);
  // Nobody clicked Regenerate: the second dialog builds its names from the stored prefix and flag.
  EXPECT_EQ(ListNames(second),
            (std::vector<std::string>{"pv1-2", "pv1-3", "pv2-3", "pv2-4", "pv3-4"}));
  second->close();
  ProcessDeletes();
}

}  // namespace
}  // namespace quorvane::viadefs
