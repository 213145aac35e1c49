#include "app/put_run.h"

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

#include "app/run_name_rules.h"
#include "dump/dump_facts.h"
#include "dump/dump_format.h"
#include "system/exchange_commands.h"
#include "system/exchange_file.h"
#include "system/exchange_file_start.h"
#include "system/exchange_names.h"
#include "system/sha256.h"

namespace hexnote {
namespace {

// How long a file handed to an editor that returned at once, with no
// terminal to ask at, is left for its window to read.
constexpr std::chrono::milliseconds kUnreadGrace{3000};

// Bytes read at a time; whole data lines, so only the last piece is short.
constexpr std::size_t kPieceSize = 4096 * kBytesPerLine;

Status write_line(OutputFile& out, std::string line) {
  line += kLineEnd;
  return out.write(line);
}

// Writes the dump into the exchange file, which is complete and closed when
// this succeeds; on a failure nothing of it is left to show.
Status write_exchange_file(InputFile& source, std::string_view name, ExchangeFile& exchange) {
  OutputFile out;
  if (Status status = exchange.create(out); !status.ok()) return status;
  Status status;
  if (const std::string_view start = put_exchange_file_start(name); !start.empty()) status = out.write(start);
  if (status.ok()) status = write_dump_text(source, name, out);
  if (status.ok()) {
    status = out.close();
  } else {
    out.discard();
  }
  return status;
}

}  // namespace

Status write_dump_text(InputFile& source, std::string_view name, OutputFile& out) {
  if (Status status = write_line(out, format_begin_line(name)); !status.ok()) return status;
  const auto bytes = std::make_unique<char[]>(kPieceSize);
  const auto text = std::make_unique<char[]>(encoded_size(kPieceSize));
  // Read to the end, whatever the size said: files such as those of /proc
  // say 0 and still have content. A file that gives other than the size it
  // had when opened was changed meanwhile, and its dump would be no copy.
  const std::uint64_t size = source.size();
  std::uint64_t total = 0;
  Sha256 digest;
  for (;;) {
    std::size_t got = 0;
    if (Status status = source.read(bytes.get(), kPieceSize, got); !status.ok()) return status;
    total += got;
    if (size != 0 && total > size) break;
    if (Status status = digest.add({bytes.get(), got}); !status.ok()) return status;
    const std::size_t length = encode_data_lines({bytes.get(), got}, text.get());
    if (Status status = out.write({text.get(), length}); !status.ok()) return status;
    if (got < kPieceSize) break;
  }
  if (size != 0 && total != size) return Status::error(source.name(), "the file changed while it was read");
  Digest sha256{};
  if (Status status = digest.finish(sha256); !status.ok()) return status;
  // The facts after the End line let get mode prove the file arrived.
  std::string end = format_end_line(name);
  for (const std::string& line : {format_size_line(total), format_sha256_line(sha256)}) {
    end += kLineEnd;
    end += line;
  }
  return write_line(out, std::move(end));
}

Status open_source(const std::string& path, std::string_view name, InputFile& source, std::string& carried) {
  // A device opens as something else than a file, and differently for
  // each device; the name rules say what it is.
  if (Status status = put_name_before_opening(path, name); !status.ok()) return status;
  if (Status status = source.open(path); !status.ok()) return status;
  if (source.is_same_file_as(kPutExchangeFile)) {
    return Status::error(path, "this is the exchange file itself; copy it under another name first");
  }
  // The run removes its lock at its end, whatever it holds.
  if (source.is_same_file_as(lock_name_of(kPutExchangeFile))) {
    return Status::error(path, "this is the exchange file's lock; copy it under another name first");
  }
  return put_carried_name(path, name, carried);
}

Status put_run(const std::string& path, std::string_view name, Editor& editor, UserConsole& console) {
  ExchangeFile exchange(kPutExchangeFile);
  {
    InputFile source;
    std::string carried;
    if (Status status = open_source(path, name, source, carried); !status.ok()) return status;
    if (Status status = exchange.as_named(write_exchange_file(source, carried, exchange)); !status.ok()) return status;
  }
  exchange.mark_unread();
  // The exchange file goes whatever the editor did; a failed editor is what
  // the run reports.
  EditorReturn how = EditorReturn::kClosed;
  if (Status status = editor.hand_off_to_editor(kPutEditorCommand, exchange.folder(), how); !status.ok()) return status;
  // An editor that returned at once may still be reading the file, or hand
  // it to a window that shows it only now: a user at a terminal says when
  // that is done. Without one, the file is given a while to be read; one
  // that nothing read may never have been shown.
  bool maybe_not_shown = false;
  if (how == EditorReturn::kAtOnce) {
    if (console.at_terminal()) {
      [[maybe_unused]] const bool answered = console.wait_for_enter(
          "the editor returned at once: copy the text, close the editor's tab, then press Enter here");
    } else {
      maybe_not_shown = !exchange.wait_until_read(kUnreadGrace);
    }
  }
  if (Status status = exchange.remove(); !status.ok()) {
    return Status::warning(kPutExchangeFile, "the editor has closed, but this file, which holds the dump, could not be removed (" +
                                                 status.reason() + ")");
  }
  if (maybe_not_shown) {
    return Status::warning(kPutExchangeFile, "the editor returned at once, and nothing read the dump within " +
                                                 std::to_string(kUnreadGrace.count() / 1000) +
                                                 " seconds: it may not have been shown; run hexnote at a terminal, "
                                                 "which is asked, or with an editor that waits");
  }
  return {};
}

}  // namespace hexnote
