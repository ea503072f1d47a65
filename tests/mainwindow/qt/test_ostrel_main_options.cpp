// The main window's Options menu: its check item "Write file attributes"
// starts from the store, is stored at once when clicked, and its state is
// what the next run writes.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <filesystem>

#include "tests/export/run_test_support.h"
#include "tests/mainwindow/qt/window_fixture.h"

namespace quorvane::mainwindow {
namespace {

using testsupport::WindowTest;
using Writes = std::vector<std::pair<std::string, std::string>>;

class OptionsMenuTest : public WindowTest {
 protected:
  QAction* Item() { return Find<QAction>("mnuWriteAttributes"); }
};

TEST_F(OptionsMenuTest, TheMenuBarHoldsOptionsWithTheAttributesItemFirst) {
  StartEditor();
  Open();
  QMenu* options = Find<QMenu>("menuOptions");
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->title(), QStringLiteral("&Options"));
  ASSERT_TRUE(window->menuBar()->actions().contains(options->menuAction()));
  // The drill checks' entries follow it (test_ostrel_main_checks).
  ASSERT_GE(options->actions().size(), 1);
  QAction* item = options->actions().front();
  EXPECT_EQ(item, Item());
  EXPECT_EQ(item->text(), QStringLiteral("Write file &attributes"));
  EXPECT_TRUE(item->isCheckable());
  EXPECT_FALSE(item->isChecked());
}

TEST_F(OptionsMenuTest, StartsFromTheStoreWithoutStoring) {
  store.values = {{"FNprefix", "PVias"}, {"x2attributes", "True"}};
  StartEditor();
  Open();
  EXPECT_TRUE(Item()->isChecked());
  EXPECT_TRUE(store.writes.empty());
  EXPECT_TRUE(Shown().empty());
}

TEST_F(OptionsMenuTest, EachClickIsStoredAtOnce) {
  StartEditor();
  Open();
  store.writes.clear();
  Item()->trigger();
  Item()->trigger();
  Item()->setChecked(true);  // from code too, as the handler sees it
  EXPECT_EQ(
      store.writes,
      (Writes{{"x2attributes", "True"}, {"x2attributes", "False"}, {"x2attributes", "True"}}));
}

TEST_F(OptionsMenuTest, TheNextRunWritesWhatTheItemShows) {
  StartEditor();
  Open();
  Item()->trigger();
  Click("cmdRun");
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0],
            std::string(testsupport::kCompletedMessage) + "\r\nJob file: PViasdrill.gbrjob");
  for (const auto& [name, bytes] : testsupport::DrillFiles(out.path())) {
    EXPECT_TRUE(bytes.starts_with("M48\r\n; #@! TF.GenerationSoftware,")) << name;
  }
  EXPECT_TRUE(std::filesystem::exists(out.path() + "/PViasdrill.gbrjob"));

  Item()->trigger();
  std::filesystem::remove(out.path() + "/PViasdrill.gbrjob");
  Click("cmdRun");
  EXPECT_EQ(testsupport::DrillFiles(out.path()), testsupport::SmallBoardDrillFiles());
  EXPECT_FALSE(std::filesystem::exists(out.path() + "/PViasdrill.gbrjob"));
}

}  // namespace
}  // namespace quorvane::mainwindow
