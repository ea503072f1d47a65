#include "export/file_attributes.h"

#include <cstdio>
#include <ctime>

namespace quorvane::exporting {
namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, int m, int d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

}  // namespace

std::string PairSpanType(std::size_t index, std::size_t pairCount) {
  if (pairCount == 1) return "PTH";
  if (index == 0 || index + 1 == pairCount) return "Blind";
  return "Buried";
}

std::string PairFileFunction(std::size_t index, std::size_t pairCount) {
  return "Plated," + std::to_string(index + 1) + "," + std::to_string(index + 2) + "," +
         PairSpanType(index, pairCount);
}

std::string AttributeField(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == ',' || c == '*' || c == '%' || c == '\\' || u < 0x20 || u == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", u);
      out += escape;
    } else {
      out += c;
    }
  }
  return out;
}

std::string DrillAttributeLines(const RunAttributes& run, std::size_t index,
                                std::size_t pairCount) {
  const std::string lead = "; #@! ";
  const std::string eol = "\r\n";
  std::string lines;
  lines += lead + "TF.GenerationSoftware,Quorvane,quorvane," + kSoftwareVersion + eol;
  lines += lead + "TF.CreationDate," + run.creationDate + eol;
  lines += lead + "TF.FileFunction," + PairFileFunction(index, pairCount) + eol;
  lines += lead + "TF.SameCoordinates," + AttributeField(run.designName) + eol;
  return lines;
}

std::string IsoWithOffset(std::chrono::system_clock::time_point time, int offsetMinutes) {
  using namespace std::chrono;
  const sys_seconds seconds = floor<std::chrono::seconds>(time) + minutes(offsetMinutes);
  const sys_days day = floor<days>(seconds);
  const year_month_day ymd{day};
  const hh_mm_ss<std::chrono::seconds> clock{seconds - day};
  const int magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d%c%02d:%02d", int(ymd.year()),
                unsigned(ymd.month()), unsigned(ymd.day()), int(clock.hours().count()),
                int(clock.minutes().count()), int(clock.seconds().count()),
                offsetMinutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
  return buffer;
}

int LocalOffsetMinutes(std::chrono::system_clock::time_point time) {
  const std::time_t t = std::chrono::system_clock::to_time_t(time);
  // The local calendar fields read back as if they were UTC differ from the
  // instant by exactly the offset, on every C library.
  const std::tm* local = std::localtime(&t);
  if (!local) return 0;
  const long long asUtc =
      DaysFromCivil(local->tm_year + 1900LL, local->tm_mon + 1, local->tm_mday) * 86400 +
      local->tm_hour * 3600LL + local->tm_min * 60LL + local->tm_sec;
  return static_cast<int>((asUtc - static_cast<long long>(t)) / 60);
}

}  // namespace quorvane::exporting
