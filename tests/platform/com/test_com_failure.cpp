// What the COM client reports for each way a call can fail: the table the
// messages of the whole program are made from.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/com/failure.h"
#include "platform/com/text.h"

namespace quorvane::platform::com {
namespace {

struct ExceptionFields {
  WORD wCode = 0;
  HRESULT scode = S_OK;
  const char* description = nullptr;  // null: no description at all
};

struct TranslateCase {
  const char* name;
  HRESULT hr;
  std::optional<ExceptionFields> exception;
  std::int32_t number;
  std::string description;
  bool breaks;
  bool busy = false;
};

class TranslateTest : public ::testing::TestWithParam<TranslateCase> {};

TEST_P(TranslateTest, GivesTheNumberAndTextOfTheTable) {
  const TranslateCase& c = GetParam();
  EXCEPINFO info{};
  if (c.exception) {
    info.wCode = c.exception->wCode;
    info.scode = c.exception->scode;
    if (c.exception->description) info.bstrDescription = Bstr(c.exception->description).release();
  }
  const Failure f = Translate(c.hr, c.exception ? &info : nullptr);
  ::SysFreeString(info.bstrDescription);
  EXPECT_EQ(f.number(), c.number);
  EXPECT_EQ(f.description(), c.description);
  EXPECT_EQ(BreaksSession(c.hr), c.breaks);
  EXPECT_EQ(f.busy(), c.busy);
}

const HRESULT kServerUnavailable = static_cast<HRESULT>(0x800706BA);
const HRESULT kCallFailed = static_cast<HRESULT>(0x800706BE);
const char* const kGone = "The remote server machine does not exist or is unavailable";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Hresults, TranslateTest, ::testing::Values(
    TranslateCase{"WCode", DISP_E_EXCEPTION, ExceptionFields{1001, S_OK, "Injected fault"},
                  1001, "Injected fault", false},
    TranslateCase{"ScodeLowBits", DISP_E_EXCEPTION,
                  ExceptionFields{0, MAKE_HRESULT(1, FACILITY_CONTROL, 321), "line 3: bad"},
                  321, "line 3: bad", false},
    TranslateCase{"WCodeBeforeScode", DISP_E_EXCEPTION,
                  ExceptionFields{53, MAKE_HRESULT(1, FACILITY_CONTROL, 76), "File not found"},
                  53, "File not found", false},
    TranslateCase{"NonAsciiDescription", DISP_E_EXCEPTION,
                  ExceptionFields{0, MAKE_HRESULT(1, FACILITY_CONTROL, 1002), "Prüfung € fehlt"},
                  1002, "Prüfung € fehlt", false},
    TranslateCase{"ExceptionWithoutNumber", DISP_E_EXCEPTION, ExceptionFields{0, S_OK, nullptr},
                  440, "Automation error", false},
    TranslateCase{"ServerUnavailable", kServerUnavailable, std::nullopt, 462, kGone, true},
    TranslateCase{"CallFailed", kCallFailed, std::nullopt, 462, kGone, true},
    TranslateCase{"MemberNotFound", DISP_E_MEMBERNOTFOUND, std::nullopt,
                  438, "Object doesn't support this property or method", false},
    TranslateCase{"UnknownName", DISP_E_UNKNOWNNAME, std::nullopt,
                  438, "Object doesn't support this property or method", false},
    TranslateCase{"TypeMismatch", DISP_E_TYPEMISMATCH, std::nullopt, 13, "Type mismatch", false},
    TranslateCase{"BadIndex", DISP_E_BADINDEX, std::nullopt, 9, "Subscript out of range", false},
    TranslateCase{"AnythingElse", E_FAIL, std::nullopt, 440, "Automation error 0x80004005", false},
    TranslateCase{"OtherRpcError", static_cast<HRESULT>(0x80010108), std::nullopt,
                  440, "Automation error 0x80010108", false},
    // A busy editor's message filter: the call may be made again.
    TranslateCase{"RetryLater", RPC_E_SERVERCALL_RETRYLATER, std::nullopt,
                  440, "Automation error: Call was rejected by callee 0x8001010A", false, true},
    TranslateCase{"Rejected", RPC_E_CALL_REJECTED, std::nullopt,
                  440, "Automation error: Call was rejected by callee 0x80010001", false, true}),
    [](const ::testing::TestParamInfo<TranslateCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(TranslateAttach, NoEditorToFindIs429AndTheRestAsAnyCall) {
  for (HRESULT hr : {CO_E_CLASSSTRING, REGDB_E_CLASSNOTREG, MK_E_UNAVAILABLE, kServerUnavailable}) {
    const Failure f = TranslateAttach(hr);
    EXPECT_EQ(f.number(), 429) << std::hex << hr;
    EXPECT_EQ(f.description(), "ActiveX component can't create object");
  }
  EXPECT_EQ(TranslateAttach(E_ACCESSDENIED).number(), 440);
}

TEST(TimedOut, SaysHowLongItWaited) {
  const Failure f = Failure::EditorTimedOut(250);
  EXPECT_EQ(f.number(), 462);
  EXPECT_EQ(f.description(), "The editor did not answer within 250 ms");
}

}  // namespace
}  // namespace quorvane::platform::com
