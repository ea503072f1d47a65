#pragma once
// Our own small reader of the drill files the writer makes, so that tests
// can compare what a file holds with what the report says it holds without
// trusting the writer's code: the tool table (number, size text) and every
// hit under its tool, coordinates in millimetres.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvane::testsupport {

struct ReadHit {
  double x = 0;
  double y = 0;
};

struct ReadTool {
  std::int32_t number = 0;
  std::string sizeText;
  std::vector<ReadHit> hits;
};

struct ReadDrillFile {
  std::vector<ReadTool> tools;
  std::size_t HitCount() const {
    std::size_t n = 0;
    for (const ReadTool& t : tools) n += t.hits.size();
    return n;
  }
};

// Throws std::runtime_error on anything the format does not allow: a line
// not ended by CR LF, a header other than M48 / METRIC,TZ / %, a hit before
// any tool, a missing M30 or text after it.
inline ReadDrillFile ReadExcellon(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) throw std::runtime_error("line without CR LF");
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  if (lines.size() < 4 || lines[0] != "M48" || lines[1] != "METRIC,TZ" || lines[2] != "%") {
    throw std::runtime_error("unexpected header");
  }
  if (lines.back() != "M30") throw std::runtime_error("no M30 at the end");
  // Thousandths of a millimetre, leading zeros omitted: the digits are the
  // whole value.
  auto coordinate = [](const std::string& text) {
    std::size_t used = 0;
    const long long v = std::stoll(text, &used);
    if (used != text.size()) throw std::runtime_error("bad coordinate " + text);
    return static_cast<double>(v) / 1000.0;
  };
  ReadDrillFile file;
  for (std::size_t i = 3; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.size() > 1 && line[0] == 'T') {
      const std::size_t c = line.find('C');
      if (c == std::string::npos) throw std::runtime_error("tool line without C: " + line);
      ReadTool tool;
      tool.number = std::stoi(line.substr(1, c - 1));
      tool.sizeText = line.substr(c + 1);
      file.tools.push_back(tool);
    } else if (line.size() > 1 && line[0] == 'X') {
      const std::size_t y = line.find('Y');
      if (y == std::string::npos) throw std::runtime_error("hit without Y: " + line);
      if (file.tools.empty()) throw std::runtime_error("hit before any tool");
      file.tools.back().hits.push_back(
          {coordinate(line.substr(1, y - 1)), coordinate(line.substr(y + 1))});
    } else {
      throw std::runtime_error("unexpected line: " + line);
    }
  }
  return file;
}

}  // namespace quorvane::testsupport
