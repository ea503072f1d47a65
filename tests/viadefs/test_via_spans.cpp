#include "viadefs/via_spans.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/viadefs/viadefs_fakes.h"

namespace quorvane::viadefs {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using testsupport::TestServices;

class FakeSpanView : public SpanView {
 public:
  std::string PrefixText() const override { return prefix; }
  void SetPrefixText(const std::string& text) override {
    prefix = text;
    prefixWrites.push_back(text);
  }
  void SetNote(const std::string& text) override { note = text; }
  void SetSaveEnabled(bool enabled) override { saveEnabled = enabled; }

  std::string prefix = "vp";
  std::vector<std::string> prefixWrites;
  std::optional<std::string> note;
  std::optional<bool> saveEnabled;
};

std::vector<std::string> Names(const ViaTable& table) {
  std::vector<std::string> names;
  for (const ViaDef& def : table.Defs) names.push_back(def.Name);
  return names;
}

ViaTable TableOf(std::vector<std::string> names) {
  ViaTable table;
  for (std::string& name : names) table.Defs.push_back({std::move(name), "", 1, 2, "", "", ""});
  table.DefCount = static_cast<std::int16_t>(table.Defs.size());
  return table;
}

struct SpanCase {
  const char* label;
  int layers;
  bool exclude;
  const char* prefix;
  int count;
  std::vector<std::string> head;  // the first names, in order
  std::vector<std::string> tail;  // the last names, in order
};

class GenViasSpans : public ::testing::TestWithParam<SpanCase> {};

TEST_P(GenViasSpans, BuildsEverySpanInOrder) {
  const SpanCase& c = GetParam();
  TestServices services;
  host::HostState host;
  host.CurrentLayerCount = static_cast<std::int16_t>(c.layers);
  FakeSpanView view;
  view.prefix = c.prefix;
  ViaTable table;
  table.ExcludeTopToBottom = c.exclude ? host::kTrue : host::kFalse;

  ASSERT_TRUE(GenVias(table, host, view, services.services));

  EXPECT_THAT(services.messages.shown, IsEmpty());
  ASSERT_EQ(table.DefCount, c.count);
  ASSERT_EQ(table.Defs.size(), static_cast<std::size_t>(c.count));
  const std::vector<std::string> names = Names(table);
  EXPECT_THAT(std::vector<std::string>(names.begin(), names.begin() + c.head.size()),
              ElementsAreArray(c.head));
  EXPECT_THAT(std::vector<std::string>(names.end() - c.tail.size(), names.end()),
              ElementsAreArray(c.tail));

  // Every entry: its span in generation order, the name made from it, no sizes yet.
  int previousStart = 0, previousEnd = 0;
  for (const ViaDef& def : table.Defs) {
    ASSERT_LT(def.StartLayer, def.EndLayer);
    ASSERT_LE(def.EndLayer, c.layers);
    ASSERT_TRUE(def.StartLayer > previousStart ||
                (def.StartLayer == previousStart && def.EndLayer > previousEnd));
    ASSERT_FALSE(c.exclude && def.StartLayer == 1 && def.EndLayer == c.layers);
    ASSERT_EQ(def.Name, std::string(c.prefix) + std::to_string(def.StartLayer) + "-" +
                            std::to_string(def.EndLayer));
    ASSERT_TRUE(def.Drill.empty() && def.StartPad.empty() && def.InnerPad.empty() &&
                def.EndPad.empty());
    previousStart = def.StartLayer;
    previousEnd = def.EndLayer;
  }
  EXPECT_THAT(view.prefixWrites, IsEmpty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, GenViasSpans, ::testing::Values(
  SpanCase{"Three",             3, false, "vp",  3, {"vp1-2", "vp1-3", "vp2-3"}, {}},
  SpanCase{"ThreeExcluded",     3, true,  "vp",  2, {"vp1-2", "vp2-3"}, {}},
  SpanCase{"Four",              4, false, "vp",  6, {"vp1-2", "vp1-3", "vp1-4", "vp2-3", "vp2-4", "vp3-4"}, {}},
  SpanCase{"FourExcluded",      4, true,  "vp",  5, {"vp1-2", "vp1-3", "vp2-3", "vp2-4", "vp3-4"}, {}},
  SpanCase{"Twelve",           12, false, "vp", 66, {"vp1-2", "vp1-3"}, {"vp10-11", "vp10-12", "vp11-12"}},
  SpanCase{"TwelveExcluded",   12, true,  "vp", 65, {"vp1-2", "vp1-3", "vp1-4", "vp1-5", "vp1-6", "vp1-7", "vp1-8", "vp1-9", "vp1-10", "vp1-11", "vp2-3"}, {"vp11-12"}},
  SpanCase{"Full16Bit",       256, false, "vp", 32640, {"vp1-2"}, {"vp254-256", "vp255-256"}},
  SpanCase{"Full16BitExcl",   256, true,  "vp", 32639, {"vp1-2"}, {"vp254-256", "vp255-256"}},
  SpanCase{"TrailingBlank",     3, false, "via ", 3, {"via 1-2", "via 1-3", "via 2-3"}, {}},
  SpanCase{"OnlyBlank",         3, true,  " ",   2, {" 1-2", " 2-3"}, {}}
), [](const auto& info) { return std::string(info.param.label); });
// clang-format on

TEST(GenVias, TwelveExcludedDropsOnlyTheTopToBottomSpan) {
  TestServices services;
  host::HostState host;
  host.CurrentLayerCount = 12;
  FakeSpanView view;
  ViaTable all, excluded;
  excluded.ExcludeTopToBottom = host::kTrue;
  ASSERT_TRUE(GenVias(all, host, view, services.services));
  ASSERT_TRUE(GenVias(excluded, host, view, services.services));
  std::vector<std::string> expected = Names(all);
  std::erase(expected, "vp1-12");
  EXPECT_EQ(Names(excluded), expected);
}

TEST(GenVias, From257LayersTheCountOverflowsAndTheTableStays) {
  for (bool exclude : {false, true}) {
    SCOPED_TRACE(exclude);
    TestServices services;
    host::HostState host;
    host.CurrentLayerCount = 257;
    FakeSpanView view;
    ViaTable table = TableOf({"old1-2", "old1-3"});
    table.ExcludeTopToBottom = exclude ? host::kTrue : host::kFalse;

    EXPECT_FALSE(GenVias(table, host, view, services.services));

    EXPECT_THAT(services.messages.shown, ElementsAre("Error 6 Overflow in function 'GenVias'."));
    EXPECT_EQ(table.DefCount, 2);
    EXPECT_THAT(Names(table), ElementsAre("old1-2", "old1-3"));
  }
}

TEST(GenVias, BelowThreeLayersBuildsNothingButStillFillsAnEmptyPrefix) {
  for (int layers : {2, 1, 0}) {
    SCOPED_TRACE(layers);
    TestServices services;
    host::HostState host;
    host.CurrentLayerCount = static_cast<std::int16_t>(layers);
    FakeSpanView view;
    view.prefix = "";
    ViaTable table = TableOf({"old1-2"});

    EXPECT_FALSE(GenVias(table, host, view, services.services));

    EXPECT_THAT(view.prefixWrites, ElementsAre("vp"));
    EXPECT_EQ(table.DefCount, 1);
    EXPECT_THAT(Names(table), ElementsAre("old1-2"));
    EXPECT_THAT(services.messages.shown, IsEmpty());
  }
}

TEST(GenVias, AnEmptyPrefixBoxGetsVpAndTheNamesUseIt) {
  TestServices services;
  host::HostState host;
  host.CurrentLayerCount = 3;
  FakeSpanView view;
  view.prefix = "";
  ViaTable table;

  ASSERT_TRUE(GenVias(table, host, view, services.services));

  EXPECT_THAT(view.prefixWrites, ElementsAre("vp"));
  EXPECT_THAT(Names(table), ElementsAre("vp1-2", "vp1-3", "vp2-3"));
}

TEST(GenVias, ReplacesTheWholeTable) {
  TestServices services;
  host::HostState host;
  host.CurrentLayerCount = 3;
  FakeSpanView view;
  ViaTable table = TableOf({"a1-2", "a1-3", "a1-4", "a2-3", "a2-4", "a3-4", "x", "y"});

  ASSERT_TRUE(GenVias(table, host, view, services.services));

  EXPECT_EQ(table.DefCount, 3);
  EXPECT_THAT(Names(table), ElementsAre("vp1-2", "vp1-3", "vp2-3"));
}

// ---- CheckLayerCount and ReadL against the in-process stand-in ----

TEST(ReadL, ThreeOrMoreLayersEnableSaving) {
  TestServices services;
  auto editor = testsupport::EditorWithLayers(4);
  host::HostState host = testsupport::HostFor(editor);
  FakeSpanView view;
  view.saveEnabled = false;
  std::string note;

  ReadL(host, view, services.services, note);

  EXPECT_EQ(note, "4 layers found.");
  EXPECT_EQ(view.note, "4 layers found.");
  EXPECT_EQ(view.saveEnabled, true);
  EXPECT_EQ(host.CurrentLayerCount, 4);
  EXPECT_THAT(services.messages.shown, IsEmpty());
}

TEST(ReadL, FewerThanThreeLayersDisableSaving) {
  for (int layers : {2, 1, 0}) {
    SCOPED_TRACE(layers);
    TestServices services;
    host::HostState host = testsupport::HostFor(testsupport::EditorWithLayers(layers));
    host.CurrentLayerCount = 6;
    FakeSpanView view;
    std::string note;

    ReadL(host, view, services.services, note);

    EXPECT_EQ(view.note, kTooFewLayersNote);
    EXPECT_EQ(view.saveEnabled, false);
    EXPECT_EQ(host.CurrentLayerCount, layers);
    EXPECT_THAT(services.messages.shown, IsEmpty());
  }
}

TEST(CheckLayerCount, WithoutAnEditorLeavesCountAndButtonAlone) {
  host::HostState host = testsupport::HostWithoutEditor();
  host.CurrentLayerCount = 5;
  FakeSpanView view;
  std::string note;

  EXPECT_FALSE(CheckLayerCount(host, view, note));

  EXPECT_EQ(note, kNoConnectionNote);
  EXPECT_FALSE(view.saveEnabled.has_value());
  EXPECT_FALSE(view.note.has_value());
  EXPECT_EQ(host.CurrentLayerCount, 5);
}

TEST(ReadL, WithoutAnEditorShowsTheNoteAndDisablesSavingButGenViasUsesTheEarlierCount) {
  TestServices services;
  host::HostState host = testsupport::HostWithoutEditor();
  host.CurrentLayerCount = 3;
  FakeSpanView view;
  std::string note;

  ReadL(host, view, services.services, note);
  ViaTable table;
  EXPECT_TRUE(GenVias(table, host, view, services.services));

  EXPECT_EQ(view.note, kNoConnectionNote);
  EXPECT_EQ(view.saveEnabled, false);
  EXPECT_THAT(Names(table), ElementsAre("vp1-2", "vp1-3", "vp2-3"));
  EXPECT_THAT(services.messages.shown, IsEmpty());
}

TEST(ReadL, AFailingReadIsReportedAndChangesNothing) {
  struct Case {
    const char* label;
    int layers;
    std::optional<sim::FaultRule> fault;
    std::string message;
  };
  const Case cases[] = {
      {"refused", 4,
       sim::FaultRule{"Document.ElectricalLayerCount", 0, 1234, "Layer count refused"},
       "Error 1234 Layer count refused in function 'ReadL'."},
      {"beyond 16 bits", 40000, std::nullopt, "Error 6 Overflow in function 'ReadL'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TestServices services;
    auto editor = testsupport::EditorWithLayers(c.layers);
    if (c.fault) editor->InjectFault(*c.fault);
    host::HostState host = testsupport::HostFor(editor);
    host.CurrentLayerCount = 7;
    FakeSpanView view;
    view.note = "7 layers found.";
    view.saveEnabled = true;
    std::string note = "7 layers found.";

    ReadL(host, view, services.services, note);

    EXPECT_THAT(services.messages.shown, ElementsAre(c.message));
    EXPECT_EQ(view.note, "7 layers found.");
    EXPECT_EQ(view.saveEnabled, true);
    EXPECT_EQ(host.CurrentLayerCount, 7);
  }
}

TEST(ReadL, NoOpenDesignIsReported) {
  TestServices services;
  auto editor = testsupport::EditorWithLayers(4);
  editor->CloseBoard();
  host::HostState host = testsupport::HostFor(editor);
  FakeSpanView view;
  std::string note;

  ReadL(host, view, services.services, note);

  EXPECT_THAT(services.messages.shown,
              ElementsAre("Error 91 Object variable or With block variable not set in function "
                          "'ReadL'."));
  EXPECT_FALSE(view.note.has_value());
}

}  // namespace
}  // namespace quorvane::viadefs
