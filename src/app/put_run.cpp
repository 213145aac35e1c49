#include "app/put_run.h"

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

#include "app/printable.h"
#include "app/run_name_rules.h"
#include "dump/dump_facts.h"
#include "dump/dump_format.h"
#include "dump/file_parts.h"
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

namespace {

// Hands the written exchange file to the editor and removes it once the
// editor is closed; an editor that returned at once leaves it until the
// user at the console's terminal says the text has been copied, or, without
// one, a while for something to read it. The exchange file goes whatever
// the editor did; a failed editor is what the run reports, a file that
// stays or may not have been shown a warning.
Status show_exchange_file(ExchangeFile& exchange, Editor& editor, UserConsole& console) {
  exchange.mark_unread();
  EditorReturn how = EditorReturn::kClosed;
  if (Status status = editor.hand_off_to_editor(kPutEditorCommand, exchange.folder(), how); !status.ok()) return status;
  // An editor that returned at once may still be reading the file, or hand
  // it to a window that shows it only now: a user at a terminal says when
  // that is done. Without one, nobody says so: the file is given a while to
  // be read, and the run cannot end as a plain success either way.
  std::optional<bool> read_in_grace;
  if (how == EditorReturn::kAtOnce) {
    if (console.at_terminal()) {
      [[maybe_unused]] const bool answered = console.wait_for_enter(
          "the editor returned at once: copy the text, close the editor's tab, then press Enter here");
    } else {
      read_in_grace = exchange.wait_until_read(kUnreadGrace);
    }
  }
  if (Status status = exchange.remove(); !status.ok()) {
    return Status::warning(kPutExchangeFile, "the editor has closed, but this file, which holds the dump, could not be removed (" +
                                                 status.reason() + ")");
  }
  if (read_in_grace) {
    const std::string seconds = std::to_string(kUnreadGrace.count() / 1000);
    const std::string what = *read_in_grace
                                 ? std::string("the editor returned at once: the dump was read and is removed, but it"
                                               " may not have been shown")
                                 : "the editor returned at once, and nothing read the dump within " + seconds +
                                       " seconds: it may not have been shown";
    return Status::warning(kPutExchangeFile,
                           what + "; run hexnote at a terminal, which is asked, or with an editor that waits");
  }
  return {};
}

// Reads all of `source` for the digest of its bytes; `size` is how many
// there were.
Status digest_of_file(InputFile& source, std::uint64_t& size, Digest& digest) {
  const auto bytes = std::make_unique<char[]>(kPieceSize);
  Sha256 sha256;
  size = 0;
  for (;;) {
    std::size_t got = 0;
    if (Status status = source.read(bytes.get(), kPieceSize, got); !status.ok()) return status;
    if (Status status = sha256.add({bytes.get(), got}); !status.ok()) return status;
    size += got;
    if (got < kPieceSize) break;
  }
  return sha256.finish(digest);
}

// Writes the text of part `number` by `plan` into `out`: the dump of the
// next bytes of `source` under the part's name, its own size and digest,
// and where it lies in the whole file of `total` bytes whose digest is
// `whole`. The bytes also go to `all`, the digest of every part so far.
// Fails when `source` cannot be read or gives fewer bytes than the part.
Status write_part_text(InputFile& source, std::string_view whole_name, const PartPlan& plan, std::uint64_t number,
                       std::uint64_t total, const Digest& whole, Sha256& all, OutputFile& out, Digest& digest) {
  const std::string name = part_name(whole_name, number, plan.count);
  if (Status status = write_line(out, format_begin_line(name)); !status.ok()) return status;
  const auto bytes = std::make_unique<char[]>(kPieceSize);
  const auto text = std::make_unique<char[]>(encoded_size(kPieceSize));
  const std::uint64_t size = part_size(plan, number, total);
  Sha256 sha256;
  for (std::uint64_t left = size; left > 0;) {
    const std::size_t wanted = left < kPieceSize ? static_cast<std::size_t>(left) : kPieceSize;
    std::size_t got = 0;
    if (Status status = source.read(bytes.get(), wanted, got); !status.ok()) return status;
    if (got < wanted) return Status::error(source.name(), "the file changed while it was read");
    for (Sha256* digest : {&sha256, &all}) {
      if (Status status = digest->add({bytes.get(), got}); !status.ok()) return status;
    }
    const std::size_t length = encode_data_lines({bytes.get(), got}, text.get());
    if (Status status = out.write({text.get(), length}); !status.ok()) return status;
    left -= got;
  }
  if (Status status = sha256.finish(digest); !status.ok()) return status;
  std::string end = format_end_line(name);
  for (const std::string& line : {format_size_line(size), format_sha256_line(digest),
                                  format_part_line({number, plan.count, part_offset(plan, number), total}),
                                  format_whole_line(digest_hex(whole))}) {
    end += kLineEnd;
    end += line;
  }
  return write_line(out, std::move(end));
}

}  // namespace

Status put_run(const std::string& path, std::string_view name, Editor& editor, UserConsole& console) {
  // A killed get run's paste stays no longer than the next run here.
  ExchangeFile(kGetExchangeFile).clear_if_ended();
  ExchangeFile exchange(kPutExchangeFile);
  {
    InputFile source;
    std::string carried;
    if (Status status = open_source(path, name, source, carried); !status.ok()) return status;
    if (Status status = exchange.as_named(write_exchange_file(source, carried, exchange)); !status.ok()) return status;
  }
  return show_exchange_file(exchange, editor, console);
}

Status put_parts(const std::string& path, std::string_view name, std::uint64_t part_text_size,
                 const PartShower& show) {
  InputFile source;
  std::string carried;
  if (Status status = open_source(path, name, source, carried); !status.ok()) return status;
  // Every part carries the whole file's digest, the first one too: the
  // file is read once for it, and once more for the parts.
  std::uint64_t total = 0;
  Digest whole{};
  if (Status status = digest_of_file(source, total, whole); !status.ok()) return status;
  if (source.size() != 0 && total != source.size()) return Status::error(path, "the file changed while it was read");
  const std::optional<PartPlan> plan = plan_parts(carried, total, part_text_size);
  if (!plan) {
    return Status::error("--part-size", std::to_string(part_text_size) + " bytes hold no data line of the parts of " +
                                            printable(carried) + " beside their other lines (at least " +
                                            std::to_string(smallest_part_text_size(carried, total)) + " are needed)");
  }
  if (Status status = source.rewind(); !status.ok()) return status;
  Sha256 all;
  Status shown;
  for (std::uint64_t number = 1; number <= plan->count; ++number) {
    ShownPart part{number, plan->count, part_name(carried, number, plan->count), carried,
                   part_size(*plan, number, total), {}};
    Digest digest{};
    Status status = show(part, [&](OutputFile& out) {
      Status written = write_part_text(source, carried, *plan, number, total, whole, all, out, digest);
      part.digest_hex = digest_hex(digest);
      return written;
    });
    if (!status.ok()) return status;
    // The first warning says it, whatever the later parts did.
    if (!shown.is_warning()) shown = std::move(status);
  }
  // The parts were read after the whole file's digest: a file changed in
  // between gave parts that do not make it, and one that grew has bytes
  // that none of them holds.
  Digest parts{};
  if (Status status = all.finish(parts); !status.ok()) return status;
  char more = 0;
  std::size_t got = 0;
  if (Status status = source.read(&more, 1, got); !status.ok()) return status;
  if (parts != whole || got != 0) return Status::error(path, "the file changed while it was read");
  return shown;
}

Status put_parts_run(const std::string& path, std::string_view name, std::uint64_t part_text_size, Editor& editor,
                     UserConsole& console) {
  ExchangeFile(kGetExchangeFile).clear_if_ended();
  ExchangeFile exchange(kPutExchangeFile);
  return put_parts(path, name, part_text_size, [&](const ShownPart& part, const PartWriter& write) {
    OutputFile out;
    if (Status status = exchange.create(out); !status.ok()) return status;
    Status status;
    if (const std::string_view start = put_exchange_file_start(part.whole_name); !start.empty()) {
      status = out.write(start);
    }
    if (status.ok()) status = write(out);
    if (status.ok()) status = out.close();
    if (!status.ok()) {
      out.discard();
      return exchange.as_named(status);
    }
    // An exchange file that stayed is taken away by the next part's
    // creation, or said at the end.
    return show_exchange_file(exchange, editor, console);
  });
}

}  // namespace hexnote
