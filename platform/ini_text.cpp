#include "platform/ini_text.h"

#include <string_view>
#include <vector>

namespace quorvane::platform {
namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

std::vector<std::string> Lines(const std::string& text) {
  std::string_view rest(text);
  if (rest.starts_with("\xef\xbb\xbf")) rest.remove_prefix(3);
  std::vector<std::string> lines;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return lines;
}

// The section a "[name]" line opens, nullopt for any other line.
std::optional<std::string_view> SectionOf(std::string_view line) {
  line = Trimmed(line);
  if (!line.starts_with('[')) return std::nullopt;
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return line.substr(1, close - 1);
}

// The text after "=" of a "key=value" line of key, nullopt for any other line.
std::optional<std::string_view> ValueOf(std::string_view line, const std::string& key) {
  const std::string_view start = Trimmed(line);
  if (start.empty() || start.front() == ';' || start.front() == '#') return std::nullopt;
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos || Trimmed(line.substr(0, equals)) != key) {
    return std::nullopt;
  }
  return line.substr(equals + 1);
}

void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xc0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else {
    out += static_cast<char>(0xe0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char SimpleEscape(char c) {
  switch (c) {
    case 'a':
      return '\a';
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case 'v':
      return '\v';
    case '"':
    case '\'':
    case '?':
    case '\\':
      return c;
    default:
      return '\0';
  }
}

std::string Decoded(std::string_view raw) {
  raw = Trimmed(raw);
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '"') continue;  // quotes only keep what they hold as it is
    if (c != '\\' || i + 1 == raw.size()) {
      out += c;
      continue;
    }
    const char next = raw[i + 1];
    if (const char simple = SimpleEscape(next)) {
      out += simple;
      ++i;
    } else if (next == 'x') {
      unsigned code = 0;
      std::size_t digits = 0;
      while (digits < 4 && i + 2 + digits < raw.size() && HexDigit(raw[i + 2 + digits]) >= 0) {
        code = code * 16 + static_cast<unsigned>(HexDigit(raw[i + 2 + digits]));
        ++digits;
      }
      if (digits == 0) {
        out += c;  // "\x" without digits is the text itself
        continue;
      }
      AppendUtf8(out, code);
      i += 1 + digits;
    } else {
      out += c;  // a backslash that escapes nothing, as in C:\Data, is itself
    }
  }
  if (out.starts_with("@@")) out.erase(0, 1);
  return out;
}

}  // namespace

std::optional<std::string> IniValue(const std::string& text, const std::string& section,
                                    const std::string& key) {
  bool inSection = false;
  for (const std::string& line : Lines(text)) {
    if (const auto name = SectionOf(line)) {
      inSection = *name == section;
      continue;
    }
    if (!inSection) continue;
    if (const auto value = ValueOf(line, key)) return Decoded(*value);
  }
  return std::nullopt;
}

std::string IniValueText(const std::string& value) {
  std::string body = value.starts_with('@') ? "@" + value : value;
  bool quote = !body.empty() && (kBlanks.find(body.front()) != std::string_view::npos ||
                                 kBlanks.find(body.back()) != std::string_view::npos);
  std::string out;
  for (const char c : body) {
    const auto u = static_cast<unsigned char>(c);
    if (c == ',' || c == ';' || c == '=' || c == '#') quote = true;
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (u < 0x20 || u == 0x7f) {
      constexpr const char* kHex = "0123456789abcdef";
      out += "\\x00";
      out += kHex[u >> 4];
      out += kHex[u & 0xf];
    } else {
      out += c;
    }
  }
  return quote ? "\"" + out + "\"" : out;
}

std::string WithIniValue(const std::string& text, const std::string& section,
                         const std::string& key, const std::string& value) {
  std::vector<std::string> lines = Lines(text);
  const std::string line = key + "=" + IniValueText(value);
  bool inSection = false;
  std::optional<std::size_t> sectionEnd;  // after the last non-blank line of the section
  bool done = false;
  for (std::size_t i = 0; i < lines.size() && !done; ++i) {
    if (const auto name = SectionOf(lines[i])) {
      if (inSection) break;  // the first such section takes the key
      inSection = *name == section;
      if (inSection) sectionEnd = i + 1;
      continue;
    }
    if (!inSection) continue;
    if (ValueOf(lines[i], key)) {
      lines[i] = line;
      done = true;
    } else if (!Trimmed(lines[i]).empty()) {
      sectionEnd = i + 1;
    }
  }
  if (!done && sectionEnd) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*sectionEnd), line);
  } else if (!done) {
    if (!lines.empty() && !Trimmed(lines.back()).empty()) lines.emplace_back();
    lines.push_back("[" + section + "]");
    lines.push_back(line);
  }
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

}  // namespace quorvane::platform
