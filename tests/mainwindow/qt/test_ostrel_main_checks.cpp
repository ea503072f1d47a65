// The main window's drill checks entries in Options: "Check only" and the
// fields of the two limits, filled from the store, stored when edited to a
// fit value, refused by the run otherwise in the window's locale, and the
// closing message with its sentence when a check found something.

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTest>

#include "export/check_settings.h"
#include "tests/export/run_test_support.h"
#include "tests/mainwindow/qt/window_fixture.h"

namespace quorvane::mainwindow {
namespace {

using testsupport::WindowTest;

class CheckOptionsTest : public WindowTest {
 protected:
  QLineEdit* Spacing() { return Find<QLineEdit>("txbMinHoleSpacing"); }
  QLineEdit* Stack() { return Find<QLineEdit>("txbMaxStack"); }
  QAction* CheckOnly() { return Find<QAction>("mnuCheckOnly"); }
  // As the user types: the edit handler runs.
  void Type(QLineEdit* field, const char* text) {
    field->selectAll();
    QTest::keyClicks(field, QString::fromUtf8(text));
  }
};

TEST_F(CheckOptionsTest, TheOptionsHoldCheckOnlyAndTheLimitsFromTheStore) {
  StartEditor();
  Open();
  QMenu* options = Find<QMenu>("menuOptions");
  ASSERT_NE(options, nullptr);
  EXPECT_TRUE(options->actions().contains(CheckOnly()));
  EXPECT_TRUE(CheckOnly()->isCheckable());
  EXPECT_FALSE(CheckOnly()->isChecked());
  EXPECT_EQ(Spacing()->text(), "0.15");
  EXPECT_EQ(Stack()->text(), "0");
  // Start-up fills the fields and stores nothing of them.
  for (const auto& [key, value] : store.writes) {
    EXPECT_TRUE(key != "minholespacing" && key != "maxstack") << key;
  }

  window.reset();
  store.values = {{"FNprefix", "PVias"}, {"minholespacing", "0.25"}, {"maxstack", "2"}};
  Open();
  EXPECT_EQ(Spacing()->text(), "0.25");
  EXPECT_EQ(Stack()->text(), "2");
}

TEST_F(CheckOptionsTest, EditsAreStoredWhenFitAndTheRunRefusesTheRest) {
  StartEditor();
  Open();
  Type(Spacing(), "0.3");
  EXPECT_EQ(store.values["minholespacing"], "0.3");
  Type(Spacing(), "-1");
  EXPECT_EQ(store.values["minholespacing"], "0.3");
  Click("cmdRun");
  EXPECT_EQ(Shown(), std::vector<std::string>{exporting::kMinHoleSpacingText});
  EXPECT_TRUE(testsupport::DrillFiles(out.path()).empty());

  messages.shown.clear();
  Type(Spacing(), "0.1");
  Type(Stack(), "2.5");
  Click("cmdRun");
  EXPECT_EQ(Shown(), std::vector<std::string>{exporting::kMaxStackText});
  EXPECT_EQ(editor->LockDepth(), 0);
}

TEST_F(CheckOptionsTest, CheckOnlyWritesNothingAndTheMessageTellsTheFindings) {
  StartEditor();
  Open();
  Type(Stack(), "2");
  CheckOnly()->trigger();
  Click("cmdRun");
  EXPECT_TRUE(testsupport::DrillFiles(out.path()).empty());
  EXPECT_EQ(Shown(), std::vector<std::string>{"Check only: no drill file was written.\r\n"
                                              "1 stack deeper than 2: see the report."});
  messages.shown.clear();
  CheckOnly()->trigger();
  Type(Stack(), "0");
  Click("cmdRun");
  EXPECT_EQ(testsupport::DrillFiles(out.path()), testsupport::SmallBoardDrillFiles());
  EXPECT_EQ(Shown(), std::vector<std::string>{testsupport::kCompletedMessage});
}

TEST_F(CheckOptionsTest, AFieldReadsInTheWindowsLocale) {
  locale = platform::QtLocaleNumbers(QLocale(QLocale::German, QLocale::Germany));
  StartEditor();
  Open();
  EXPECT_EQ(Spacing()->text(), "0,15");
  Type(Spacing(), "0,2");
  EXPECT_EQ(Spacing()->text(), "0,2");
  EXPECT_EQ(store.values["minholespacing"], "0,2");
  // The other separator is no number here, as in the size limit's box.
  Type(Spacing(), "0.2");
  Click("cmdRun");
  EXPECT_EQ(Shown(), std::vector<std::string>{exporting::kMinHoleSpacingText});
}

}  // namespace
}  // namespace quorvane::mainwindow
