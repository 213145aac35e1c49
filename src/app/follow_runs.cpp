#include "app/follow_runs.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>

#include "app/get_run.h"
#include "app/put_run.h"
#include "app/start_up.h"
#include "dump/dump_facts.h"
#include "dump/dump_format.h"
#include "dump/file_parts.h"
#include "dump/part_ack.h"
#include "dump/text_encoding.h"
#include "system/console.h"

namespace hexnote {
namespace {

// How often the clipboard is looked at where the system does not tell of
// its changes: a part appears within a quarter of a second, and a clipboard
// program started 4 times a second costs little. Where it does tell, the
// longest wait between two looks at the terminal for Enter.
constexpr std::chrono::milliseconds kPollInterval{250};

// An acknowledgement is a short line: no more of a clipboard text is read
// to find one.
constexpr std::size_t kAckTextLimit = 4096;

// Reads the clipboard's bytes into `text`, at most `limit` of them.
Status read_clipboard(Clipboard& clipboard, std::string& text, std::size_t limit) {
  text.clear();
  InputFile in;
  if (Status status = clipboard.open_for_reading(in); !status.ok()) return status;
  char buffer[16384];
  while (text.size() < limit) {
    std::size_t got = 0;
    if (Status status = in.read(buffer, sizeof buffer, got); !status.ok()) return status;
    if (got == 0) break;
    text.append(buffer, got);
  }
  return {};
}

// `raw` as the 8-bit text whose lines are looked at: in UTF-16, as the
// Windows clipboard gives its text, or in UTF-32 it becomes UTF-8.
std::string eight_bit_text(std::string_view raw) {
  TextDecoder decoder;
  const auto room = std::make_unique<char[]>(TextDecoder::kRoomSize);
  std::string text;
  for (;;) {
    const TextDecoder::Part part = decoder.next(raw, room.get());
    if (part.text.empty()) break;
    text.append(part.text);
  }
  for (;;) {
    const TextDecoder::Part part = decoder.finish(room.get());
    if (part.text.empty()) break;
    text.append(part.text);
  }
  return text;
}

// Makes `in` read `text`, which outlives it.
void read_text(const std::shared_ptr<const std::string>& text, InputFile& in) {
  auto at = std::make_shared<std::size_t>(0);
  in.read_from(
      [text, at](char* buffer, std::size_t capacity, std::size_t& count) {
        count = std::min(capacity, text->size() - *at);
        std::memcpy(buffer, text->data() + *at, count);
        *at += count;
        return Status();
      },
      kClipboardName);
}

// What a dump text says of itself, as far as following needs it.
struct TextFacts {
  std::string name;    // its first Begin line's name, empty without one
  std::string digest;  // its SHA-256 line's digits
  std::optional<std::uint64_t> size;
  std::optional<PartLine> part;
};

TextFacts facts_of(std::string_view text) {
  TextFacts facts;
  while (!text.empty()) {
    std::size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (facts.name.empty()) {
      if (is_begin_line(line)) facts.name = std::string(name_from_begin_line(line));
      continue;
    }
    if (is_begin_line(line)) break;
    if (line.starts_with(kSha256Fact)) facts.digest = std::string(line.substr(kSha256Fact.size()));
    if (line.starts_with(kSizeFact)) {
      std::uint64_t size = 0;
      bool digits = line.size() > kSizeFact.size();
      for (const char c : line.substr(kSizeFact.size())) {
        if (c < '0' || c > '9') digits = false;
        else size = size * 10 + static_cast<std::uint64_t>(c - '0');
      }
      if (digits) facts.size = size;
    }
    if (const std::optional<PartLine> part = parse_part_line(line)) facts.part = part;
  }
  return facts;
}

std::string part_words(const ShownPart& part) {
  return "part " + std::to_string(part.number) + "/" + std::to_string(part.count) + " of " + part.whole_name +
         " (" + std::to_string(part.bytes) + " bytes)";
}

// Whether the clipboard holds the acknowledgement of `part`, in `taken`;
// fails where the clipboard cannot be read.
Status read_ack(Clipboard& clipboard, const ShownPart& part, bool& taken) {
  std::string text;
  if (Status status = read_clipboard(clipboard, text, kAckTextLimit); !status.ok()) return status;
  const std::optional<PartAck> ack = parse_part_ack(eight_bit_text(text));
  taken = ack && acknowledges(*ack, part.name, part.digest_hex);
  return {};
}

// All of the clipboard's bytes; none where it cannot be read (some programs,
// xclip among them, fail to read an empty clipboard).
std::shared_ptr<std::string> read_all(Clipboard& clipboard) {
  auto text = std::make_shared<std::string>();
  if (Status status = read_clipboard(clipboard, *text, SIZE_MAX); !status.ok()) text->clear();
  return text;
}

// Puts the acknowledgement of the part `facts` tells of on the clipboard;
// fails where that could not be done.
Status acknowledge(Clipboard& clipboard, const TextFacts& facts) {
  OutputFile ack;
  Status acked = clipboard.open_for_writing(ack);
  if (acked.ok()) acked = ack.write(format_part_ack(facts.name, facts.digest) + "\r\n");
  if (acked.ok()) return ack.close();
  ack.discard();
  return acked;
}

// Says that `acked` failed: the sender then waits for Enter.
void say_not_acknowledged(const Status& acked) {
  write_message_line(message_line(acked) + "; no acknowledgement: press Enter at the sender");
}

}  // namespace

Status copy_parts_run(const std::string& path, std::string_view name, std::uint64_t part_text_size,
                      Clipboard& clipboard) {
  bool at_terminal = standard_input_open() && standard_input_is_terminal();
  return put_parts(path, name, part_text_size, [&](const ShownPart& part, const PartWriter& write) {
    OutputFile out;
    if (Status status = clipboard.open_for_writing(out); !status.ok()) return status;
    if (Status status = write(out); !status.ok()) {
      out.discard();
      return status;
    }
    const bool reads_back = clipboard.reads_back();
    const std::string waiting = "hexnote: " + part_words(part) + " on the clipboard; waiting for its acknowledgement" +
                                (at_terminal ? ", or Enter" : "");
    if (Status status = out.close(); !status.ok()) {
      // Where the clipboard is read back once the part is there, a receiver
      // told of the change may have taken the part and acknowledged it
      // before that.
      bool taken = false;
      if (!reads_back || !read_ack(clipboard, part, taken).ok() || !taken) return status;
      write_message_line(waiting);
      return Status();
    }
    if (!reads_back && !at_terminal) {
      return Status::error(kClipboardName, "nothing can say that a part was taken: the clipboard cannot be read"
                                           " back for an acknowledgement, and there is no terminal to press Enter at");
    }
    write_message_line(waiting);
    for (bool changed = true;; changed = clipboard.wait_for_change(kPollInterval)) {
      if (reads_back && changed) {
        bool taken = false;
        if (Status status = read_ack(clipboard, part, taken); !status.ok()) return status;
        if (taken) return Status();
      }
      // Enter, or an acknowledgement typed by hand and Enter.
      for (char taken = 0; at_terminal;) {
        const InputNow now = take_input_at_once(taken);
        if (now == InputNow::kWouldWait) break;
        if (now == InputNow::kEnd) {
          at_terminal = false;
          if (!reads_back) return Status::error(kClipboardName, "the terminal's input ended before the part was taken");
        }
        if (now == InputNow::kCharacter && taken == '\n') return Status();
      }
    }
  });
}

std::vector<Status> follow_run(Clipboard& clipboard) {
  write_message_line("hexnote: following the clipboard for the parts of a file; Ctrl+C ends");
  std::string taken;
  // What the clipboard held after an acknowledgement failed, to be looked at
  // before waiting again.
  std::shared_ptr<std::string> ahead;
  for (bool changed = true;; changed = ahead != nullptr || clipboard.wait_for_change(kPollInterval)) {
    if (!changed) continue;
    const std::shared_ptr<std::string> text = ahead != nullptr ? std::move(ahead) : read_all(clipboard);
    ahead = nullptr;
    if (*text == taken) continue;
    const TextFacts facts = facts_of(eight_bit_text(*text));
    if (facts.name.empty()) continue;
    taken = *text;
    InputFile in;
    read_text(text, in);
    std::vector<Status> outcomes = rebuild_from(in, [text](InputFile& again) {
      read_text(text, again);
      return Status();
    });
    bool failed = false;
    bool to_come = false;
    for (const Status& outcome : outcomes) {
      failed = failed || !outcome.ok();
      to_come = to_come || outcome.is_note();
    }
    if (failed) {
      for (const Status& outcome : outcomes) {
        if (outcome.has_message() && !outcome.is_note()) write_message_line(message_line(outcome));
      }
      continue;
    }
    if (!to_come) {
      // The sender waits for the last part's acknowledgement too.
      if (facts.part) {
        if (Status acked = acknowledge(clipboard, facts); !acked.ok()) say_not_acknowledged(acked);
      }
      return outcomes;
    }
    for (const Status& outcome : outcomes) {
      if (outcome.has_message() && !outcome.is_note()) write_message_line(message_line(outcome));
    }
    if (!facts.part) continue;
    write_message_line("hexnote: " + facts.name + ": part " + std::to_string(facts.part->number) + "/" +
                       std::to_string(facts.part->count) + " kept (" + std::to_string(facts.size.value_or(0)) +
                       " bytes)");
    if (Status acked = acknowledge(clipboard, facts); !acked.ok()) {
      // Where the clipboard is read back once the acknowledgement is there,
      // a sender told of the change may have taken it and put its next
      // part before that.
      ahead = read_all(clipboard);
      if (*ahead == taken || facts_of(eight_bit_text(*ahead)).name.empty()) say_not_acknowledged(acked);
    }
  }
}

}  // namespace hexnote
