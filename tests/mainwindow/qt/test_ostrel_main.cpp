#include "mainwindow/qt/ostrel_main.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>

#include "tests/export/run_test_support.h"
#include "tests/mainwindow/qt/window_fixture.h"
#include "tests/support/mnemonic_clashes_qt.h"

namespace quorvane::testsupport {
namespace {

using Writes = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kNoSessionAtStart =
    "No Layout session detected. Please check and click 'Refresh'.";
constexpr const char* kSmallSummary =
    "Connected to small.asc\r\n4 electrical layers\r\n\r\nTotal 4 vias.";

struct ControlCase {
  const char* name;
  const char* text;  // caption, title or initial text
};

TEST_F(WindowTest, ControlsCarryTheirNamesCaptionsAndInitialTexts) {
  Open();  // no editor: every box keeps its initial text
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Quorvane output V.1.40"));
  // clang-format off
  const ControlCase cases[] = {
      {"cmdSetVias", "Open dialog"}, {"Label1", ""}, {"cmdRefresh", "Refresh"},
      {"Label3", "Export folder"}, {"txbExportFolder", ""}, {"cmdBrowse", "Browse"},
      {"Label4", "Filename prefix (\"prefix<start>-<end>.drl\")"}, {"txbFnamePrefix", "PVias"},
      {"chkPartialViasOnly", "Include Partial vias only"}, {"Label7", "Partial vias less than"},
      {"txbStackedSizeMax", "0"}, {"Label5", "X offset"}, {"TxbOffsetX", ""},
      {"Label6", "Y offset"}, {"TxbOffsetY", ""}, {"cmdRun", "Run"}, {"cmdClose", "Close"},
      {"Label2", "Output: 3.3 metric, absolute, leading zeros omitted"}, {"cmdExplore", "Explore"},
  };
  // clang-format on
  for (const ControlCase& c : cases) {
    QWidget* widget = Find<QWidget>(c.name);
    ASSERT_NE(widget, nullptr);
    QString text;
    if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
    if (auto* box = qobject_cast<QLineEdit*>(widget)) text = box->text();
    EXPECT_EQ(text.toStdString(), c.text) << c.name;
    EXPECT_TRUE(widget->isEnabled()) << c.name;
  }
  EXPECT_FALSE(Find<QCheckBox>("chkPartialViasOnly")->isChecked());
  // Each Alt key reaches one control or menu: the menu bar shares the window's.
  EXPECT_EQ(MnemonicClashes(window.get()), std::vector<std::string>{});
  EXPECT_EQ(Find<QPushButton>("cmdRefresh")->toolTip(), QStringLiteral("Reconnects to Layout"));
  EXPECT_EQ(Find<QGroupBox>("Frame1")->title(),
            QStringLiteral("Pre-Layout - create partial via definitions before routing"));
  EXPECT_EQ(Find<QGroupBox>("Frame2")->title(),
            QStringLiteral("Post Layout - partial via ncdrill export"));
  EXPECT_TRUE(Find<QGroupBox>("Frame1")->isAncestorOf(Find<QWidget>("cmdSetVias")));
  EXPECT_TRUE(Find<QGroupBox>("Frame2")->isAncestorOf(Find<QWidget>("cmdRun")));
  EXPECT_FALSE(Find<QGroupBox>("Frame1")->isAncestorOf(Find<QWidget>("cmdExplore")));
  EXPECT_FALSE(Find<QGroupBox>("Frame2")->isAncestorOf(Find<QWidget>("cmdExplore")));
  for (const char* name : {"Label5", "Label6", "Label7"}) {
    EXPECT_TRUE(Find<QLabel>(name)->alignment() & Qt::AlignRight) << name;
  }
  // The three number boxes alike: digits line up under each other.
  for (const char* name : {"txbStackedSizeMax", "TxbOffsetX", "TxbOffsetY"}) {
    EXPECT_TRUE(Find<QLineEdit>(name)->alignment() & Qt::AlignRight) << name;
  }
}

TEST_F(WindowTest, EveryLabelOfABoxIsItsBuddyAndTabOrderFollowsTheForm) {
  Open();
  const std::pair<const char*, const char*> buddies[] = {{"Label3", "txbExportFolder"},
                                                         {"Label4", "txbFnamePrefix"},
                                                         {"Label7", "txbStackedSizeMax"},
                                                         {"Label5", "TxbOffsetX"},
                                                         {"Label6", "TxbOffsetY"}};
  for (const auto& [label, box] : buddies) {
    EXPECT_EQ(Find<QLabel>(label)->buddy(), Find<QWidget>(box)) << label;
  }
  const std::vector<std::string> expected = {
      "cmdSetVias",         "cmdRefresh",        "txbExportFolder", "cmdBrowse",  "txbFnamePrefix",
      "chkPartialViasOnly", "txbStackedSizeMax", "TxbOffsetX",      "TxbOffsetY", "cmdRun",
      "cmdReport",          "cmdClose",          "cmdExplore"};
  std::vector<std::string> order;
  QWidget* w = Find<QWidget>("cmdSetVias");
  do {
    if (w->focusPolicy() & Qt::TabFocus) order.push_back(w->objectName().toStdString());
    w = w->nextInFocusChain();
  } while (w != Find<QWidget>("cmdSetVias") && order.size() < 40);
  EXPECT_EQ(order, expected);
}

TEST_F(WindowTest, ScreenReadersSeeAFrameWithAStatusBarWhoseProgressWaitsForARun) {
  Open();
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window.get());
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::Window);  // "frame", not "filler"
  auto* progress = Find<QProgressBar>("runProgress");
  ASSERT_NE(progress, nullptr);
  EXPECT_TRUE(window->statusBar()->isAncestorOf(progress));
  EXPECT_FALSE(progress->isVisibleTo(window.get()));
}

// The window's suites spell the stored names out, as the stores of earlier
// installations hold them, so that a misspelt name in settings/keys.h shows.
struct StartUpCase {
  const char* name;
  std::map<std::string, std::string> stored;
  const char* prefix;
  bool checked;
  const char* limit;
  Writes writes;
};

class StartUpTest : public WindowTest, public ::testing::WithParamInterface<StartUpCase> {};

TEST_P(StartUpTest, FillsFromTheEditorAndTheStoreWithoutStoring) {
  const StartUpCase& c = GetParam();
  store.values = c.stored;
  StartEditor();
  Open();
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(Find<QLabel>("Label1")->text().toStdString(), kSmallSummary);
  EXPECT_TRUE(Find<QPushButton>("cmdRun")->isEnabled());
  EXPECT_EQ(Text("txbExportFolder"), camDir);
  EXPECT_EQ(Text("txbFnamePrefix"), c.prefix);
  EXPECT_EQ(Find<QCheckBox>("chkPartialViasOnly")->isChecked(), c.checked);
  EXPECT_EQ(Text("txbStackedSizeMax"), c.limit);
  EXPECT_EQ(Text("TxbOffsetX"), "0");
  EXPECT_EQ(Text("TxbOffsetY"), "0");
  EXPECT_EQ(store.writes, c.writes);
  EXPECT_EQ(window->viaCount(), 4);
  EXPECT_EQ(host.CurrentLayerCount, 4);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Stored, StartUpTest, ::testing::Values(
    StartUpCase{"FirstStartStoresTheShownPrefix", {}, "PVias", false, "0", {{"FNprefix", "PVias"}}},
    StartUpCase{"StoredEmptyPrefixStaysEmpty", {{"FNprefix", ""}}, "PVias", false, "0", {}},
    StartUpCase{"StoredValues", {{"FNprefix", "ABC"}, {"partialonly", "True"}, {"partialmaxsize", "0.25"}},
                "ABC", true, "0.25", {}}),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST_F(WindowTest, AStoredFlagThatIsNoBooleanIsNamedAndTheFillGoesOn) {
  store.values = {{"FNprefix", "ABC"}, {"partialonly", "maybe"}, {"partialmaxsize", "0.25"}};
  StartEditor();
  Open();
  EXPECT_EQ(Shown(), std::vector<std::string>{"The setting 'partialonly' in 'the settings store' "
                                              "is not True or False; Quorvane uses False."});
  EXPECT_EQ(Text("txbFnamePrefix"), "ABC");
  EXPECT_FALSE(Find<QCheckBox>("chkPartialViasOnly")->isChecked());
  EXPECT_EQ(Text("txbStackedSizeMax"), "0.25");
  EXPECT_EQ(Text("TxbOffsetX"), "0");
  // Loading is over: the next edit is stored.
  Find<QLineEdit>("txbFnamePrefix")->setText("X");
  EXPECT_EQ(store.writes, (Writes{{"FNprefix", "X"}}));
}

TEST_F(WindowTest, WithoutEditorTheBoxesKeepTheirTextsUntilARefreshFindsOne) {
  Open();
  EXPECT_EQ(Shown(), std::vector<std::string>{kNoSessionAtStart});
  EXPECT_TRUE(Find<QPushButton>("cmdRefresh")->isVisibleTo(window.get()));
  EXPECT_EQ(Text("txbExportFolder"), "");
  EXPECT_EQ(Text("TxbOffsetX"), "");
  EXPECT_TRUE(store.writes.empty());

  Click("cmdRefresh");
  EXPECT_EQ(Shown().back(), "No Layout session detected.");

  StartEditor();
  Click("cmdRefresh");
  EXPECT_EQ(Shown().size(), 2u);
  EXPECT_EQ(Find<QLabel>("Label1")->text().toStdString(), kSmallSummary);
  EXPECT_EQ(Text("txbExportFolder"), camDir);
  EXPECT_EQ(Text("TxbOffsetX"), "0");
  EXPECT_EQ(Text("TxbOffsetY"), "0");
  EXPECT_EQ(store.writes, (Writes{{"FNprefix", "PVias"}}));

  // Only once: a later Refresh leaves the boxes alone.
  Find<QLineEdit>("TxbOffsetX")->setText("5");
  Click("cmdRefresh");
  EXPECT_EQ(Text("TxbOffsetX"), "5");
}

TEST_F(WindowTest, RefreshAttachesToANewEditorWhenTheOldOneIsGone) {
  auto first = StartEditor();
  Open();
  first->InjectFault(
      {"Application.Name", 0, 462, "The remote server machine does not exist", false});
  editor = std::make_shared<sim::SimApplication>();
  editor->OpenBoard(testsupport::MakeBoard(2, {}), "/b/other.pcb");

  Click("cmdRefresh");

  EXPECT_EQ(host.LayoutSession, editor);
  EXPECT_EQ(
      Find<QLabel>("Label1")->text().toStdString(),
      "Connected to other.pcb\r\nPartial vias not possible due to electrical layer count = 2.");
  EXPECT_FALSE(Find<QPushButton>("cmdRun")->isEnabled());
  EXPECT_TRUE(Shown().empty());
}

struct BrowseCase {
  const char* name;
  const char* hostFolder;
  std::optional<std::string> answer;  // nullopt: cancelled
  bool pickerFails;
  const char* box;
  std::vector<std::string> messages;
};

class BrowseTest : public WindowTest, public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(BrowseTest, StartsAtTheEditorsFolderAndAppendsTheSeparator) {
  const BrowseCase& c = GetParam();
  camDir = c.hostFolder;
  StartEditor();
  Open();
  Find<QLineEdit>("txbExportFolder")->setText("/what/the/user/typed/");
  picker.answer = c.answer;
  if (c.pickerFails) picker.failure = Failure(5, "Invalid procedure call or argument");

  Click("cmdBrowse");

  EXPECT_EQ(picker.title, "Please browse to select export folder...");
  EXPECT_EQ(picker.startFolder, c.hostFolder);
  EXPECT_EQ(picker.owner, window.get());
  EXPECT_EQ(Text("txbExportFolder"), c.box);
  EXPECT_EQ(Shown(), c.messages);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Answers, BrowseTest, ::testing::Values(
    BrowseCase{"Confirmed", "/cam/", std::string("/picked/folder"), false, "/picked/folder/", {}},
    BrowseCase{"ConfirmedWithSeparator", "/cam/", std::string("/picked/"), false, "/picked//", {}},
    BrowseCase{"CancelledGivesTheStartFolder", "/cam/", std::nullopt, false, "/cam//", {}},
    BrowseCase{"CancelledWithoutHostFolder", "", std::nullopt, false, "", {}},
    BrowseCase{"PickerFails", "/cam/", std::nullopt, true, "",
               {"Error 5 Invalid procedure call or argument in function 'BrowseDirectory'."}}),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST_F(WindowTest, BrowseWithoutEditorReportsAndLeavesTheBox) {
  Open();
  Find<QLineEdit>("txbExportFolder")->setText("/kept/");
  Click("cmdBrowse");
  EXPECT_EQ(Shown().back(),
            "Error 91 Object variable or With block variable not set in function 'cmdBrowse'.");
  EXPECT_EQ(Text("txbExportFolder"), "/kept/");
  EXPECT_TRUE(picker.title.empty());
}

TEST_F(WindowTest, EditingThePrefixStoresEveryText) {
  StartEditor();
  Open();
  store.writes.clear();
  QLineEdit* prefix = Find<QLineEdit>("txbFnamePrefix");
  prefix->selectAll();
  QTest::keyClick(prefix, Qt::Key_Backspace);
  QTest::keyClicks(prefix, "Q1");
  EXPECT_EQ(store.writes, (Writes{{"FNprefix", ""}, {"FNprefix", "Q"}, {"FNprefix", "Q1"}}));
}

TEST_F(WindowTest, TheCheckBoxStoresItsStateAndLeavesTheLimitBoxAlone) {
  StartEditor();
  Open();
  store.writes.clear();
  QCheckBox* box = Find<QCheckBox>("chkPartialViasOnly");
  QTest::mouseClick(box, Qt::LeftButton);
  box->setChecked(false);  // from code too, as the handler sees it
  EXPECT_EQ(store.writes, (Writes{{"partialonly", "True"}, {"partialonly", "False"}}));
  EXPECT_TRUE(Find<QLineEdit>("txbStackedSizeMax")->isEnabled());
}

TEST_F(WindowTest, ExploreOpensTheBoxTextAndNeedsAnEditor) {
  Open();
  Click("cmdExplore");
  EXPECT_EQ(Shown().back(), "No Layout session detected.");
  EXPECT_TRUE(files.opened.empty());

  StartEditor();
  Find<QLineEdit>("txbExportFolder")->setText("/a folder/with 'quotes'; & more/");
  Click("cmdExplore");
  EXPECT_EQ(files.opened, std::vector<std::string>{"/a folder/with 'quotes'; & more/"});
}

TEST_F(WindowTest, CloseEndsTheProgramAndStoresNothing) {
  StartEditor();
  Open();
  store.writes.clear();
  Click("cmdClose");
  EXPECT_EQ(endCalls, 1);
  EXPECT_TRUE(store.writes.empty());
  EXPECT_TRUE(Shown().empty());
}

}  // namespace
}  // namespace quorvane::testsupport

namespace quorvane::testsupport {
namespace {

TEST_F(WindowTest, OpenDialogShowsTheViaSetupAndHidesTheWindow) {
  StartEditor();
  Open();
  window->show();
  Click("cmdSetVias");
  EXPECT_FALSE(window->isVisible());
  QWidget* dialog = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QStringLiteral("frmViasetup") && w->isVisible()) dialog = w;
  }
  ASSERT_NE(dialog, nullptr);
  dialog->close();  // closing it brings the main window back
  QCoreApplication::processEvents();
  EXPECT_TRUE(window->isVisible());
}

}  // namespace
}  // namespace quorvane::testsupport
