// The terminal as the clipboard, where no other can be reached (a session
// over SSH, a console): a text put goes to the terminal as an OSC 52
// sequence, which the terminal puts on its desktop's clipboard; a text
// taken is pasted into the terminal, echo off, and ends after its End line
// and facts.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "base/pasted_text.h"
#include "base/terminal_sequences.h"
#include "system/base64.h"
#include "system/clipboard.h"
#include "system/scratch_file.h"
#include "system/terminal.h"

namespace hexnote {
namespace {

// The suggested part size, of the text: below largest_terminal_text().
constexpr const char* kPartSizeHint = "64K";

// The line that tells where the text went and how to tell that it arrived.
std::string sent_line(TerminalMultiplexer through) {
  switch (through) {
    case TerminalMultiplexer::kTmux:
      return "hexnote: the dump went to tmux as a clipboard sequence (OSC 52); tmux keeps it in a buffer"
             " where its set-clipboard is on (tmux show-buffer shows it)\n";
    case TerminalMultiplexer::kScreen:
      return "hexnote: the dump went through screen to the terminal as a clipboard sequence (OSC 52);"
             " paste to see whether the terminal took it\n";
    case TerminalMultiplexer::kNone:
    case TerminalMultiplexer::kWindowsConsole:
      break;
  }
  return "hexnote: the dump went to the terminal as a clipboard sequence (OSC 52);"
         " paste to see whether the terminal took it\n";
}

// The text pasted, for a repair to read again: in a scratch file, so that
// memory stays the same for any size, or in memory where none can be made
// or the file's disk is full.
class PastedCopy {
 public:
  PastedCopy() { in_memory_ = !file_.create().ok(); }

  Status append(std::string_view bytes) {
    if (!in_memory_) {
      if (file_.append(bytes).ok()) {
        in_file_ += bytes.size();
        return {};
      }
      // The paste goes on: the copy moves to memory, and the file gives
      // back its room, which the file rebuilt beside it may need.
      if (Status status = move_to_memory(); !status.ok()) return status;
    }
    memory_->append(bytes);
    return {};
  }

  // Makes `text` read all that was appended, from the start.
  void read_into(InputFile& text) {
    if (!in_memory_) return file_.read_into(text);
    auto at = std::make_shared<std::size_t>(0);
    text.read_from(
        [memory = memory_, at](char* buffer, std::size_t capacity, std::size_t& count) {
          count = std::min(capacity, memory->size() - *at);
          std::memcpy(buffer, memory->data() + *at, count);
          *at += count;
          return Status();
        },
        kTerminalName);
  }

 private:
  // Reads the bytes appended to the file into memory, and closes the file;
  // what a failed append left after them is not taken.
  Status move_to_memory() {
    {
      InputFile copy;
      file_.read_into(copy);
      char buffer[64 * 1024];
      while (memory_->size() < in_file_) {
        std::size_t count = 0;
        if (Status status = copy.read(buffer, sizeof buffer, count); !status.ok()) return status;
        if (count == 0) return Status::error(kTerminalName, "the copy of the pasted text is cut off");
        memory_->append(buffer, std::min<std::uint64_t>(count, in_file_ - memory_->size()));
      }
    }
    file_.close();
    in_memory_ = true;
    return {};
  }

  ScratchFile file_;
  std::uint64_t in_file_ = 0;  // bytes appended to the file
  bool in_memory_ = false;
  std::shared_ptr<std::string> memory_ = std::make_shared<std::string>();
};

class TerminalClipboard final : public Clipboard {
 public:
  explicit TerminalClipboard(std::string why_no_other) : why_no_other_(std::move(why_no_other)) {}

  Status open_for_writing(OutputFile& text) override {
    // The sequence is one piece: the text is held until it is complete,
    // which the size a terminal takes keeps small.
    auto held = std::make_shared<std::string>();
    text.write_to(
        [held](std::string_view bytes) {
          if (!terminal_takes(held->size() + bytes.size())) {
            return Status::error(kTerminalName, "the dump text is longer than the " +
                                                    std::to_string(largest_terminal_text()) +
                                                    " bytes a terminal takes as its clipboard; put the file in"
                                                    " parts with --part-size " + kPartSizeHint);
          }
          held->append(bytes);
          return Status();
        },
        [held](bool complete) {
          if (!complete) return Status();
          std::string encoded;
          if (Status status = encode_base64(*held, encoded); !status.ok()) return status;
          const TerminalMultiplexer through = terminal_multiplexer();
          if (Status status = write_sequence_to_terminal(clipboard_sequence(encoded, through)); !status.ok()) {
            return status;
          }
          // On the terminal, not on stderr: the run is done, and a script
          // that reads stderr for failures is told of none.
          return write_to_terminal(sent_line(through));
        },
        kTerminalName);
    return {};
  }

  bool reads_back() const override { return false; }

  // The first time asks for a paste and reads it as it comes; a second
  // time (a repair reads the text again) gives the same text again.
  Status open_for_reading(InputFile& text) override {
    if (pasted_) {
      pasted_->read_into(text);
      return {};
    }
    auto input = std::make_shared<TerminalPasteInput>();
    if (Status status = input->open(); !status.ok()) return status;
    if (Status status = write_to_terminal("hexnote: paste the dump here\n"); !status.ok()) return status;
    pasted_ = std::make_shared<PastedCopy>();
    auto reading = std::make_shared<PastedText>();
    text.read_from(
        [input, reading, pasted = pasted_](char* buffer, std::size_t capacity, std::size_t& count) {
          count = 0;
          std::string taken;
          while (taken.empty() && !reading->ended()) {
            // After the End line, a pause ends the text: a short one once
            // its facts are complete, a long one while they are not.
            std::size_t got = 0;
            if (Status status = input->read(buffer, capacity, got, reading->pause_ending_ms()); !status.ok()) {
              return status;
            }
            if (got == 0) break;
            reading->take(std::string_view(buffer, got), taken);
          }
          if (taken.empty()) {
            // The end: the terminal as it was, and what came after the
            // text dropped.
            input->close();
            return Status();
          }
          // What the terminal gave may hold marks the text loses, so the
          // text never outgrows the buffer it came in.
          count = taken.size();
          std::memcpy(buffer, taken.data(), count);
          return pasted->append(taken);
        },
        kTerminalName);
    return {};
  }

 private:
  std::string why_no_other_;
  std::shared_ptr<PastedCopy> pasted_;  // the text pasted, once read
};

}  // namespace

Status terminal_clipboard(const std::string& why_no_other, std::unique_ptr<Clipboard>& clipboard) {
  clipboard.reset();
  // Without a terminal the reason there is no other clipboard says it all.
  if (!terminal_reachable()) return Status::error(kClipboardName, why_no_other);
  clipboard = std::make_unique<TerminalClipboard>(why_no_other);
  return {};
}

}  // namespace hexnote
