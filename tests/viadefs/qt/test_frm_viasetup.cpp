#include "viadefs/qt/frm_viasetup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/mnemonic_clashes_qt.h"
#include "tests/viadefs/qt/dialog_fixture.h"

namespace quorvane::viadefs {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using namespace testsupport;

TEST_F(ViaSetupDialog, TheFormHasItsControlsCaptionsAndKeyboardOrder) {
  FrmViasetup dialog(link, host, services.services, Folder());

  EXPECT_EQ(dialog.objectName(), "frmViasetup");
  EXPECT_EQ(dialog.windowTitle(), "Via Setup for Layout");
  struct Text {
    const char* name;
    const char* text;
  };
  // clang-format off
  const Text texts[] = {
    {"lblNote", ""}, {"Label4", "Prefix"}, {"txbPrefix", "vp"}, {"Label6", "Pad sizes by layer"},
    {"Label1", "Start"}, {"txbTop_0", "0.4"}, {"Label2", "Inner"}, {"txbTop_1", "0.4"},
    {"Label3", "End"}, {"txbTop_2", "0.4"}, {"Label5", "Drill size"}, {"txbTop_3", "0.2"},
    {"chkExcludeTopToBottom", "Exclude Top To Bottom"}, {"cmdRereadLayers", "Regenerate"},
    {"cmdSavetoLayout", "Save to Layout"}, {"cmdClose", "Close"},
  };
  // clang-format on
  for (const Text& t : texts) {
    const QWidget* w = Child<QWidget>(&dialog, t.name);
    ASSERT_NE(w, nullptr);
    const QString shown = w->property("text").toString();
    EXPECT_EQ(shown.toStdString(), t.text) << t.name;
  }
  EXPECT_FALSE(Exclude(&dialog)->isChecked());
  EXPECT_EQ(MnemonicClashes(&dialog), std::vector<std::string>{});
  const QListWidget* list = Child<QListWidget>(&dialog, "lstVias");
  EXPECT_EQ(list->count(), 0);
  EXPECT_FALSE(list->isSortingEnabled());

  const std::pair<const char*, const char*> buddies[] = {{"Label4", "txbPrefix"},
                                                         {"Label1", "txbTop_0"},
                                                         {"Label2", "txbTop_1"},
                                                         {"Label3", "txbTop_2"},
                                                         {"Label5", "txbTop_3"}};
  for (const auto& [label, box] : buddies) {
    EXPECT_EQ(Child<QLabel>(&dialog, label)->buddy(), Box(&dialog, box)) << label;
  }

  std::vector<std::string> order;
  const QWidget* start = Box(&dialog, "txbPrefix");
  const QWidget* w = start;
  do {
    if (w->focusPolicy() & Qt::TabFocus) order.push_back(w->objectName().toStdString());
    w = w->nextInFocusChain();
  } while (w != start && order.size() < 20);
  EXPECT_THAT(order, ElementsAre("txbPrefix", "txbTop_0", "txbTop_1", "txbTop_2", "txbTop_3",
                                 "chkExcludeTopToBottom", "lstVias", "cmdRereadLayers",
                                 "cmdSavetoLayout", "cmdClose"));
}

TEST_F(ViaSetupDialog, TheControlsStandWhereTheFormPutsThem) {
  auto d = Open();
  auto rect = [&](const char* name) {
    const QWidget* w = Child<QWidget>(d.get(), name);
    return QRect(w->mapTo(d.get(), QPoint(0, 0)), w->size());
  };
  const QRect note = rect("lblNote"), prefix = rect("txbPrefix"), heading = rect("Label6"),
              check = rect("chkExcludeTopToBottom"), list = rect("lstVias"),
              regenerate = rect("cmdRereadLayers"), save = rect("cmdSavetoLayout"),
              close = rect("cmdClose");

  EXPECT_LE(note.bottom(), prefix.top());
  EXPECT_LE(note.bottom(), list.top());
  EXPECT_LT(prefix.bottom(), heading.top());
  const char* rows[][2] = {{"Label4", "txbPrefix"},
                           {"Label1", "txbTop_0"},
                           {"Label2", "txbTop_1"},
                           {"Label3", "txbTop_2"},
                           {"Label5", "txbTop_3"}};
  int previousRow = heading.bottom();
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const QRect label = rect(rows[i][0]), box = rect(rows[i][1]);
    EXPECT_LT(label.right(), box.left()) << rows[i][0];
    EXPECT_TRUE(box.contains(box.left() + 1, label.center().y())) << rows[i][0];
    if (i > 0) {
      EXPECT_GT(box.top(), previousRow) << rows[i][1];
      previousRow = box.bottom();
    }
  }
  EXPECT_GT(check.top(), previousRow);
  EXPECT_GT(list.left(), rect("txbTop_0").right());
  EXPECT_GE(list.height(), (check.bottom() - prefix.top()) * 8 / 10);
  EXPECT_GT(regenerate.left(), list.right());
  EXPECT_LT(regenerate.bottom(), save.top());
  EXPECT_LT(save.bottom(), close.top());
  EXPECT_GE(close.right(), d->width() - 20);
}

TEST_F(ViaSetupDialog, FirstOpeningWithAnEmptyStore) {
  auto d = Open();

  for (int i = 0; i < kSizeBoxCount; ++i) EXPECT_EQ(Size(d.get(), i)->text(), "0") << i;
  EXPECT_EQ(Box(d.get(), "txbPrefix")->text(), "vp");
  EXPECT_FALSE(Exclude(d.get())->isChecked());
  EXPECT_EQ(Note(d.get()), "4 layers found.");
  EXPECT_TRUE(Button(d.get(), "cmdSavetoLayout")->isEnabled());
  EXPECT_EQ(ListNames(d.get()), kSixNames);
  EXPECT_THAT(services.store.writes, IsEmpty());
  EXPECT_THAT(services.messages.shown, IsEmpty());

  // Saving without edits writes pads and drill of size 0.
  QTest::mouseClick(Button(d.get(), "cmdSavetoLayout"), Qt::LeftButton);
  EXPECT_THAT(services.messages.shown, IsEmpty());
  EXPECT_THAT(HeaderLines(FileText()), Contains("vp1-2 0 3 1 2"));
  EXPECT_NE(FileText().find("vp3-4 0 3 3 4\r\n-2 0 R\r\n-1 0 R\r\n0 0 R\r\n"), std::string::npos);
  EXPECT_THAT(services.store.writes, IsEmpty());  // the save stores nothing
}

// The dialog's suites spell the stored names out, as the stores of earlier
// installations hold them, so that a misspelt name in settings/keys.h shows.
TEST_F(ViaSetupDialog, StoredValuesComeBackAndTheLoadStoresNothing) {
  services.store.values = {{"Startsize", "0.5"}, {"Innersize", "0.45"},
                           {"Endsize", "0.55"},  {"Drillsize", "0.25"},
                           {"prefix", "pv"},     {"excludetoptobottom", "True"}};
  auto d = Open();

  EXPECT_EQ(Size(d.get(), 0)->text(), "0.5");
  EXPECT_EQ(Size(d.get(), 1)->text(), "0.45");
  EXPECT_EQ(Size(d.get(), 2)->text(), "0.55");
  EXPECT_EQ(Size(d.get(), 3)->text(), "0.25");
  EXPECT_EQ(Box(d.get(), "txbPrefix")->text(), "pv");
  EXPECT_TRUE(Exclude(d.get())->isChecked());
  EXPECT_EQ(d->state().table.ExcludeTopToBottom, host::kTrue);
  EXPECT_EQ(ListNames(d.get()),
            (std::vector<std::string>{"pv1-2", "pv1-3", "pv2-3", "pv2-4", "pv3-4"}));
  EXPECT_THAT(services.store.writes, IsEmpty());

  QTest::mouseClick(Button(d.get(), "cmdSavetoLayout"), Qt::LeftButton);
  EXPECT_NE(FileText().find("pv2-4 0.25 3 2 4\r\n-2 0.5 R\r\n-1 0.45 R\r\n0 0.55 R\r\n"),
            std::string::npos);
}

TEST_F(ViaSetupDialog, EditsAreStoredAndShownAtTheNextOpening) {
  {
    auto d = Open();
    Type(Size(d.get(), 0), "0.5");
    Type(Size(d.get(), 3), "0.3");
    Type(Box(d.get(), "txbPrefix"), "ab");
    QTest::mouseClick(Exclude(d.get()), Qt::LeftButton);
    EXPECT_EQ(services.store.values["Startsize"], "0.5");
    EXPECT_EQ(services.store.values["Drillsize"], "0.3");
    EXPECT_EQ(services.store.values["prefix"], "ab");
    EXPECT_EQ(services.store.values["excludetoptobottom"], "True");
    EXPECT_EQ(d->state().StartSize, 0.5);
    EXPECT_EQ(d->state().DrillSize, 0.3);
    d->close();
  }
  auto again = Open();
  EXPECT_EQ(Size(again.get(), 0)->text(), "0.5");
  EXPECT_EQ(Size(again.get(), 1)->text(), "0");
  EXPECT_EQ(Size(again.get(), 3)->text(), "0.3");
  EXPECT_EQ(Box(again.get(), "txbPrefix")->text(), "ab");
  EXPECT_TRUE(Exclude(again.get())->isChecked());
  EXPECT_EQ(ListNames(again.get()).size(), 5u);
  EXPECT_EQ(ListNames(again.get()).front(), "ab1-2");
}

TEST_F(ViaSetupDialog, InvalidSizeEditsStoreNothingAndShowNothing) {
  auto d = Open();
  Size(d.get(), 1)->setText("0.45");
  ASSERT_EQ(services.store.values["Innersize"], "0.45");
  const std::size_t writes = services.store.writes.size();

  for (const char* text : {"abc", "", "0.4.5", "--1"}) {
    Size(d.get(), 1)->setText(text);
    EXPECT_EQ(services.store.values["Innersize"], "0.45") << text;
    EXPECT_EQ(d->state().InnerSize, 0.45) << text;
  }
  EXPECT_EQ(services.store.writes.size(), writes);
  EXPECT_THAT(services.messages.shown, IsEmpty());
}

TEST_F(ViaSetupDialog, ACommaLocaleReadsPointAndCommaAndWritesPointsToTheFile) {
  TestServices german(testsupport::GermanLocale());
  {
    auto d = Open(german);
    Type(Size(d.get(), 0), "0.45");
    Type(Size(d.get(), 1), "0,45");
    EXPECT_EQ(german.store.values["Startsize"], "0,45");
    EXPECT_EQ(german.store.values["Innersize"], "0,45");
    EXPECT_EQ(d->state().StartSize, 0.45);
    d->close();
  }
  auto d = Open(german);
  EXPECT_EQ(Size(d.get(), 0)->text(), "0,45");
  EXPECT_EQ(Size(d.get(), 1)->text(), "0,45");
  Size(d.get(), 2)->setText("1.5");
  Size(d.get(), 3)->setText("0,2");

  QTest::mouseClick(Button(d.get(), "cmdSavetoLayout"), Qt::LeftButton);

  EXPECT_THAT(german.messages.shown, IsEmpty());
  EXPECT_NE(FileText().find("vp1-2 0.2 3 1 2\r\n-2 0.45 R\r\n-1 0.45 R\r\n0 1.5 R\r\n"),
            std::string::npos);
  EXPECT_EQ(FileText().find(','), std::string::npos);
}

TEST_F(ViaSetupDialog, SaveNamesTheFirstBoxThatIsNoNumberAndWritesNothing) {
  auto d = Open();
  for (int i = 0; i < kSizeBoxCount; ++i) Size(d.get(), i)->setText("x");
  const char* const messages[] = {
      "Could not recognize a numeric value for top size pad. Please check and retry.",
      "Could not recognize a numeric value for inner size pad. Please check and retry.",
      "Could not recognize a numeric value for end size pad. Please check and retry.",
      "Could not recognize a numeric value for drill size Please check and retry.",
  };
  for (int i = 0; i < kSizeBoxCount; ++i) {
    services.messages.shown.clear();
    QTest::mouseClick(Button(d.get(), "cmdSavetoLayout"), Qt::LeftButton);
    EXPECT_THAT(services.messages.shown, ElementsAre(messages[i]));
    EXPECT_EQ(FileText(), "");
    EXPECT_EQ(Imports(), 0);
    Size(d.get(), i)->setText("0.3");
  }
  services.messages.shown.clear();
  QTest::mouseClick(Button(d.get(), "cmdSavetoLayout"), Qt::LeftButton);
  EXPECT_THAT(services.messages.shown, IsEmpty());
  EXPECT_EQ(Imports(), 1);
}

// Notes the dialog's cursor at each message, so that a message raised inside
// the import shows what the user saw while the editor worked.
class CursorAtMessage : public Messages {
 public:
  bool AskOkCancel(const std::string& text) override {
    Say(Severity::kNotice, text);
    return true;
  }
  const QWidget* dialog = nullptr;
  std::vector<std::string> shown;
  std::vector<Qt::CursorShape> cursors;

 protected:
  void Say(Severity, const std::string& text) override {
    shown.push_back(text);
    cursors.push_back(dialog ? dialog->cursor().shape() : Qt::BlankCursor);
  }
};

TEST_F(ViaSetupDialog, SaveWaitsWithTheCursorOnlyWhileTheEditorImports) {
  CursorAtMessage messages;
  const Services watched{messages, services.locale, services.store};
  FrmViasetup d(link, host, watched, Folder());
  messages.dialog = &d;
  d.Load();
  d.show();

  editor->InjectFault({"Document.ImportNetList", 0, 1004, "Import refused", false});
  QTest::mouseClick(Button(&d, "cmdSavetoLayout"), Qt::LeftButton);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].find("Import refused"), std::string::npos) << messages.shown[0];
  EXPECT_EQ(messages.cursors[0], Qt::WaitCursor);
  EXPECT_EQ(d.cursor().shape(), Qt::ArrowCursor);

  // A check that stops the save before the import never shows the wait cursor.
  Size(&d, 0)->setText("x");
  QTest::mouseClick(Button(&d, "cmdSavetoLayout"), Qt::LeftButton);
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.cursors[1], Qt::ArrowCursor);
}

TEST_F(ViaSetupDialog, APrefixChangeReachesTheNamesOnlyWithRegenerate) {
  auto d = Open();
  Type(Box(d.get(), "txbPrefix"), "pv");
  EXPECT_EQ(services.store.values["prefix"], "pv");
  EXPECT_EQ(ListNames(d.get()), kSixNames);

  QTest::mouseClick(Button(d.get(), "cmdSavetoLayout"), Qt::LeftButton);
  EXPECT_EQ(HeaderLines(FileText()).front(), "vp1-2 0 3 1 2");

  QTest::mouseClick(Button(d.get(), "cmdRereadLayers"), Qt::LeftButton);
  EXPECT_EQ(ListNames(d.get()).front(), "pv1-2");
  EXPECT_EQ(link.refreshes, 1);
  QTest::mouseClick(Button(d.get(), "cmdSavetoLayout"), Qt::LeftButton);
  EXPECT_EQ(HeaderLines(FileText()),
            (std::vector<std::string>{"pv1-2 0 3 1 2", "pv1-3 0 3 1 3", "pv1-4 0 3 1 4",
                                      "pv2-3 0 3 2 3", "pv2-4 0 3 2 4", "pv3-4 0 3 3 4"}));
  EXPECT_THAT(services.messages.shown, IsEmpty());
}

TEST_F(ViaSetupDialog, SaveRefusesNamesFromAPrefixTheEditorCannotRead) {
  auto d = Open();
  Type(Box(d.get(), "txbPrefix"), "*END*");
  QTest::mouseClick(Button(d.get(), "cmdRereadLayers"), Qt::LeftButton);
  ASSERT_EQ(ListNames(d.get()).front(), "*END*1-2");
  QTest::mouseClick(Button(d.get(), "cmdSavetoLayout"), Qt::LeftButton);
  EXPECT_THAT(services.messages.shown,
              ElementsAre("The prefix '*END*' cannot be used: via names may not start with '*'."));
  EXPECT_EQ(FileText(), "");
}

TEST_F(ViaSetupDialog, ExcludeTopToBottomReachesTheTableOnlyWithRegenerate) {
  auto d = Open();
  QTest::mouseClick(Exclude(d.get()), Qt::LeftButton);
  EXPECT_EQ(services.store.values["excludetoptobottom"], "True");
  EXPECT_EQ(d->state().table.ExcludeTopToBottom, host::kTrue);
  EXPECT_EQ(ListNames(d.get()), kSixNames);

  QTest::mouseClick(Button(d.get(), "cmdSavetoLayout"), Qt::LeftButton);
  EXPECT_THAT(HeaderLines(FileText()), Contains("vp1-4 0 3 1 4"));

  QTest::mouseClick(Button(d.get(), "cmdRereadLayers"), Qt::LeftButton);
  EXPECT_THAT(ListNames(d.get()), Not(Contains("vp1-4")));
  EXPECT_EQ(ListNames(d.get()).size(), 5u);
  QTest::mouseClick(Button(d.get(), "cmdSavetoLayout"), Qt::LeftButton);
  EXPECT_THAT(HeaderLines(FileText()), Not(Contains("vp1-4 0 3 1 4")));
  EXPECT_EQ(HeaderLines(FileText()).size(), 5u);

  QTest::mouseClick(Exclude(d.get()), Qt::LeftButton);
  EXPECT_EQ(services.store.values["excludetoptobottom"], "False");
}

TEST_F(ViaSetupDialog, TwoLayersAtLoadAndOnRegenerate) {
  editor->OpenBoard(testsupport::MetricBoard(2), "/boards/two.pcb");
  auto d = Open();
  const char* tooFew =
      "Current layer count < 3. Partial vias not possible. Please check and retry.";
  EXPECT_EQ(Note(d.get()), tooFew);
  EXPECT_FALSE(Button(d.get(), "cmdSavetoLayout")->isEnabled());
  EXPECT_THAT(ListNames(d.get()), IsEmpty());
  EXPECT_EQ(Box(d.get(), "txbPrefix")->text(), "vp");

  editor->OpenBoard(testsupport::MetricBoard(4), "/boards/four.pcb");
  QTest::mouseClick(Button(d.get(), "cmdRereadLayers"), Qt::LeftButton);
  EXPECT_EQ(ListNames(d.get()), kSixNames);
  EXPECT_TRUE(Button(d.get(), "cmdSavetoLayout")->isEnabled());

  editor->OpenBoard(testsupport::MetricBoard(2), "/boards/two.pcb");
  QTest::mouseClick(Button(d.get(), "cmdRereadLayers"), Qt::LeftButton);
  EXPECT_EQ(Note(d.get()), tooFew);
  EXPECT_FALSE(Button(d.get(), "cmdSavetoLayout")->isEnabled());
  EXPECT_THAT(ListNames(d.get()), IsEmpty());
  EXPECT_EQ(d->state().table.DefCount, 0);
  EXPECT_EQ(link.refreshes, 2);
  EXPECT_THAT(services.messages.shown, IsEmpty());
}

TEST_F(ViaSetupDialog, NoEditor) {
  host = testsupport::HostWithoutEditor();
  auto d = Open();

  EXPECT_EQ(Note(d.get()), "Could not connect to Layout. Please check and retry.");
  EXPECT_FALSE(Button(d.get(), "cmdSavetoLayout")->isEnabled());
  EXPECT_THAT(ListNames(d.get()), IsEmpty());
  EXPECT_EQ(Box(d.get(), "txbPrefix")->text(), "vp");
  EXPECT_THAT(services.messages.shown, IsEmpty());

  QTest::mouseClick(Button(d.get(), "cmdRereadLayers"), Qt::LeftButton);
  EXPECT_EQ(Note(d.get()), "Could not connect to Layout. Please check and retry.");
  EXPECT_EQ(link.refreshes, 1);
  EXPECT_THAT(services.messages.shown, IsEmpty());
}

TEST_F(ViaSetupDialog, RegenerateStoresTheVpItPutsIntoAnEmptyPrefix) {
  auto d = Open();
  Box(d.get(), "txbPrefix")->clear();
  EXPECT_EQ(services.store.values["prefix"], "");

  QTest::mouseClick(Button(d.get(), "cmdRereadLayers"), Qt::LeftButton);

  EXPECT_EQ(Box(d.get(), "txbPrefix")->text(), "vp");
  EXPECT_EQ(services.store.values["prefix"], "vp");
}

TEST_F(ViaSetupDialog, AFailedLayerReadAtLoadKeepsSavingEnabledWithNothingToSave) {
  editor->InjectFault({"Document.ElectricalLayerCount", 0, 1234, "Layer count refused", false});
  auto d = Open();

  EXPECT_THAT(services.messages.shown,
              ElementsAre("Error 1234 Layer count refused in function 'ReadL'."));
  EXPECT_EQ(Note(d.get()), "");
  EXPECT_TRUE(Button(d.get(), "cmdSavetoLayout")->isEnabled());

  services.messages.shown.clear();
  QTest::mouseClick(Button(d.get(), "cmdSavetoLayout"), Qt::LeftButton);
  EXPECT_THAT(services.messages.shown, ElementsAre("No vias?"));
  EXPECT_EQ(FileText(), "");
}

TEST_F(ViaSetupDialog, AStoredFlagThatIsNoBooleanIsReportedAndTheDialogStillOpens) {
  services.store.values = {{"prefix", "pv"}, {"excludetoptobottom", "maybe"}};
  auto d = Open();

  EXPECT_THAT(services.messages.shown,
              ElementsAre("The setting 'excludetoptobottom' in 'the settings store' is not True "
                          "or False; Quorvane uses False."));
  EXPECT_FALSE(Exclude(d.get())->isChecked());
  EXPECT_EQ(d->state().IsLoading, host::kFalse);
  EXPECT_EQ(Box(d.get(), "txbPrefix")->text(), "pv");
  // The handlers store again after the failed load.
  Size(d.get(), 0)->setText("0.7");
  EXPECT_EQ(services.store.values["Startsize"], "0.7");
}

}  // namespace
}  // namespace quorvane::viadefs
