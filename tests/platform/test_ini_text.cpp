/*
 * Checks reading and writing one key of INI text held in strings, with no file involved. Single
 * lines are read with IniValue from among decoys, WithIniValue is compared with whole expected
 * texts, and last the two run back to back, so writer and reader must agree on escapes.
 */
#include "platform/ini_text.h"

#include <gtest/gtest.h>

namespace quorvane::platform {
namespace {

struct ValueCase {
  const char* line;  // in [quorvane]
  std::optional<std::string> value;
};

class IniValueOfALine : public ::testing::TestWithParam<ValueCase> {};

TEST_P(IniValueOfALine, IsTheTextInTheFile) {
  // Each decoy has its own value, so a failure shows its cause: "other" means the section was
  // ignored, "later" that the first k was passed over. K=case expects "later" because it does not
  // match k.
  const std::string text = std::string("[General]\nk=other\n[quorvane]\n; k=comment\n") +
                           GetParam().line + "\nk=later\n";
  EXPECT_EQ(IniValue(text, "quorvane", "k"), GetParam().value);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, IniValueOfALine, ::testing::Values(
    ValueCase{"k=0,2", "0,2"},                 // never the list 0 and 2
    ValueCase{"k=PV,ias", "PV,ias"},
    ValueCase{"k=0,2e0", "0,2e0"},
    ValueCase{"k=\" 0,2 \"", " 0,2 "},         // quotes keep the blanks
    ValueCase{"k =  0,2  ", "0,2"},            // unquoted blanks are no part of it
    ValueCase{"k=", ""},
    ValueCase{"k=a;b", "a;b"},                 // no comment after the value
    ValueCase{"k=\"x=y\"", "x=y"},
    ValueCase{"k=q\\\"q", "q\"q"},             // what QSettings wrote reads back
    ValueCase{"k=back\\\\slash", "back\\slash"},
    ValueCase{"k=tab\\there", "tab\there"},
    ValueCase{"k=\\x41\\x00e9", "A\xc3\xa9"},
    ValueCase{"k=@@at", "@at"},
    ValueCase{"k=C:\\Data", "C:\\Data"},       // a backslash that escapes nothing
    ValueCase{"K=case", "later"}));            // keys keep their letter case
// clang-format on

TEST(IniText, ASaveChangesOnlyItsKeysLine) {
  // The input has a byte order mark and CRLF line ends; the results expected below have neither.
  const std::string text =
      "\xef\xbb\xbf; "
      "mine\r\n[quorvane]\r\nFNprefix=PV,ias\r\npartialmaxsize=0,2\r\n\r\n[x]\r\nk=1\r\n";
  EXPECT_EQ(WithIniValue(text, "quorvane", "partialmaxsize", "0.3"),
            "; mine\n[quorvane]\nFNprefix=PV,ias\npartialmaxsize=0.3\n\n[x]\nk=1\n");
  // A new key goes after the section's last entry, before the blank line that parts it from [x].
  EXPECT_EQ(WithIniValue(text, "quorvane", "prefix", "vp"),
            "; mine\n[quorvane]\nFNprefix=PV,ias\npartialmaxsize=0,2\nprefix=vp\n\n[x]\nk=1\n");
  EXPECT_EQ(WithIniValue("[x]\nk=1\n", "quorvane", "prefix", "vp"),
            "[x]\nk=1\n\n[quorvane]\nprefix=vp\n");
  EXPECT_EQ(WithIniValue("", "quorvane", "prefix", "vp"), "[quorvane]\nprefix=vp\n");
}

TEST(IniText, EveryValueWrittenReadsBack) {
  // The last value must come back with its backslash and x41, not as "A", which is how the reader
  // takes a bare \x41.
  for (const std::string value :
       {"", " vp ", "a,b", "0,5", "v\tp", "line\nbreak", "\x01x", "x=y;z", "\"q\"", "back\\slash",
        "@at", "@@", "#c", "v\xc3\xa9", "C:\\Data\\x41"}) {
    SCOPED_TRACE(value);
    const std::string text = WithIniValue("[quorvane]\nother=1\n", "quorvane", "k", value);
    EXPECT_EQ(IniValue(text, "quorvane", "k"), value) << text;
    EXPECT_EQ(IniValue(text, "quorvane", "other"), "1");
  }
}

}  // namespace
}  // namespace quorvane::platform
