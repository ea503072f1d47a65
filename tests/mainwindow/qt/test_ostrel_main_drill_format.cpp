// Options > Drill file format of the Qt main window: three groups of
// choices that start from the store, are stored at once when chosen, name
// the format in the output line, and are what the next run writes.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>

#include "tests/export/run_test_support.h"
#include "tests/mainwindow/qt/window_fixture.h"

namespace quorvane::mainwindow {
namespace {

using testsupport::WindowTest;
using Writes = std::vector<std::pair<std::string, std::string>>;

class DrillFormatMenuTest : public WindowTest {
 protected:
  QAction* Item(const char* name) { return Find<QAction>(name); }
  std::string OutputLine() { return Find<QLabel>("Label2")->text().toStdString(); }
  // The object names of the checked items, and of the disabled ones.
  std::vector<std::string> Names(bool checked) {
    std::vector<std::string> names;
    for (QAction* a : Find<QMenu>("mnuDrillFormat")->actions()) {
      if (a->isSeparator()) continue;
      if (checked ? a->isChecked() : !a->isEnabled()) {
        names.push_back(a->objectName().toStdString());
      }
    }
    return names;
  }
};

TEST_F(DrillFormatMenuTest, OffersUnitsDigitsAndZerosWithTheDefaultChecked) {
  StartEditor();
  Open();
  QMenu* menu = Find<QMenu>("mnuDrillFormat");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->title(), QStringLiteral("Drill file &format"));
  EXPECT_TRUE(Find<QMenu>("menuOptions")->actions().contains(menu->menuAction()));
  std::vector<std::string> captions;
  for (QAction* a : menu->actions()) captions.push_back(a->text().toStdString());
  EXPECT_EQ(captions, (std::vector<std::string>{"&Millimetres", "&Inches", "", "3.3", "4.3", "2.4",
                                                "2.5", "", "&Leading zeros omitted",
                                                "&Trailing zeros omitted", "&Decimal point"}));
  EXPECT_EQ(Names(true),
            (std::vector<std::string>{"mnuUnitsMm", "mnuDigits33", "mnuZerosLeading"}));
  EXPECT_EQ(Names(false), (std::vector<std::string>{"mnuDigits24", "mnuDigits25"}));
  EXPECT_EQ(OutputLine(), "Output: 3.3 metric, absolute, leading zeros omitted");
}

TEST_F(DrillFormatMenuTest, StartsFromTheStoreWithoutStoring) {
  store.values = {{"FNprefix", "PVias"},
                  {"drillunits", "inch"},
                  {"drilldigits", "2.5"},
                  {"drillzeros", "trailing-omitted"}};
  StartEditor();
  Open();
  EXPECT_EQ(Names(true),
            (std::vector<std::string>{"mnuUnitsInch", "mnuDigits25", "mnuZerosTrailing"}));
  EXPECT_EQ(Names(false), (std::vector<std::string>{"mnuDigits33", "mnuDigits43"}));
  EXPECT_EQ(OutputLine(), "Output: 2.5 inch, absolute, trailing zeros omitted");
  EXPECT_TRUE(store.writes.empty());
}

TEST_F(DrillFormatMenuTest, EachChoiceIsStoredAndNamedAndTheNextRunWritesIt) {
  StartEditor();
  Open();
  store.writes.clear();
  // Inches take their own first digits.
  Item("mnuUnitsInch")->trigger();
  EXPECT_EQ(
      store.writes,
      (Writes{{"drillunits", "inch"}, {"drilldigits", "2.4"}, {"drillzeros", "leading-omitted"}}));
  Item("mnuZerosTrailing")->trigger();
  EXPECT_EQ(OutputLine(), "Output: 2.4 inch, absolute, trailing zeros omitted");
  EXPECT_EQ(Names(false), (std::vector<std::string>{"mnuDigits33", "mnuDigits43"}));

  Click("cmdRun");
  ASSERT_EQ(Shown(), std::vector<std::string>{testsupport::kCompletedMessage});
  for (const auto& [name, bytes] : testsupport::DrillFiles(out.path())) {
    EXPECT_TRUE(bytes.starts_with("M48\r\nINCH,LZ\r\n%\r\n")) << name;
  }

  // Back to the default: every byte as it always was, the line as it was.
  Item("mnuUnitsMm")->trigger();
  Item("mnuZerosLeading")->trigger();
  EXPECT_EQ(OutputLine(), "Output: 3.3 metric, absolute, leading zeros omitted");
  Click("cmdRun");
  EXPECT_EQ(testsupport::DrillFiles(out.path()), testsupport::SmallBoardDrillFiles());
}

}  // namespace
}  // namespace quorvane::mainwindow
