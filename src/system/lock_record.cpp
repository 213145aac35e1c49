/*
 * Turns a lock record into lines of text and back, with fits_a_line as the one rule for values on
 * both sides. The writer skips a value that breaks it, while the reader rejects the whole text.
 * Reading takes one line at a time and needs the heading before any field.
 */
#include "system/lock_record.h"

#include <charconv>

namespace hexnote {
namespace {

constexpr std::string_view kFirstLine = "hexnote lock";

// Whether `value` may stand on a line of its own: not empty, no control
// character, no line end.
bool fits_a_line(std::string_view value) {
  // With this cap the longest text written is 828 bytes (13 + 263 + 261 + 29 + 262), within
  // kLockRecordLimit.
  if (value.empty() || value.size() > 255) return false;
  for (const char c : value) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and count as a control
    // character.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

}  // namespace

std::string lock_record_text(const LockRecord& record) {
  std::string text(kFirstLine);
  text += '\n';
  const auto line = [&text](std::string_view key, std::string_view value) {
    if (!fits_a_line(value)) return;
    text.append(key).append(" ").append(value).append("\n");
  };
  line("system", record.system);
  line("host", record.host);
  line("process", std::to_string(record.process));
  line("start", record.start);
  return text;
}

std::optional<LockRecord> parse_lock_record(std::string_view text) {
  if (text.size() > kLockRecordLimit) return std::nullopt;
  LockRecord record;
  // Kept apart from the number, since 0 can also be read from the text.
  bool has_process = false;
  bool first = true;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // cut short
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (first) {
      if (line != kFirstLine) return std::nullopt;
      first = false;
      continue;
    }
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const std::string_view key = line.substr(0, blank);
    const std::string_view value = line.substr(blank + 1);
    if (!fits_a_line(value)) return std::nullopt;
    if (key == "system") {
      record.system = value;
    } else if (key == "host") {
      record.host = value;
    } else if (key == "start") {
      record.start = value;
    } else if (key == "process") {
      // The digits must fill the value: "12x" stops at the x and is refused, as is a number beyond
      // 64 bits.
      const auto [end_of_number, error] = std::from_chars(value.data(), value.data() + value.size(), record.process);
      if (error != std::errc() || end_of_number != value.data() + value.size()) return std::nullopt;
      has_process = true;
    }
    // Other keys are a later version's: what this one needs is there.
  }
  // An empty text never enters the loop, so first is still true here.
  if (first || record.system.empty() || record.host.empty() || !has_process || record.start.empty()) {
    return std::nullopt;
  }
  return record;
}

}  // namespace hexnote
