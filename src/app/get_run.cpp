#include "app/get_run.h"

#include <memory>
#include <string>

#include "dump/dump_format.h"
#include "dump/dump_reader.h"
#include "system/exchange.h"
#include "system/code_page.h"
#include "system/name_rules.h"
#include "system/names_on_disk.h"

namespace hexnote {
namespace {

// Large enough that the bytes of a piece of UTF-16 text, under a quarter of
// its size, go to the rebuilt file without a copy into its buffer (see
// OutputFile::write): with 64 KiB pieces, a get run of a 16 MiB file in
// UTF-16 took 1.0 instructions a byte more (callgrind).
constexpr std::size_t kPieceSize = 128 * 1024;

Status begin_target(const std::string& name, FileReplacement& target) {
  if (const std::string_view refusal = refusal_of_target_name(name, kThisPlatform); !refusal.empty()) {
    return Status::error(name.empty() ? kGetExchangeFile : name, "refused: " + std::string(refusal));
  }
  // The exchange files and their locks are the runs' own: one rebuilt in
  // their place would be removed by the next run there.
  if (const std::string_view refusal = refusal_of_own_name(name, kThisPlatform); !refusal.empty()) {
    return Status::error(name, "refused: " + std::string(refusal));
  }
  // Another name of the same file, such as a link to it.
  for (const char* exchange : {kGetExchangeFile, kPutExchangeFile}) {
    if (names_same_file(name, exchange)) return Status::error(name, "refused: this is an exchange file of hexnote's");
    if (names_same_file(name, lock_name_of(exchange))) {
      return Status::error(name, "refused: this is the lock of an exchange file of hexnote's");
    }
  }
  if (const std::string refusal = refusal_of_other_spelling(name); !refusal.empty()) {
    return Status::error(name, "refused: " + refusal);
  }
  return target.begin(name, scratch_names_of(kGetExchangeFile));
}

// A name that cannot be used may be one that damage to its Begin line made.
Status with_begin_line_damage(const Status& status, const DamageCheck& damage) {
  if (damage.begin_line_problem().empty()) return status;
  return Status::error(status.what(), status.reason() + "; the --Begin line was damaged: " + damage.begin_line_problem());
}

// The encoding of a text that was not 8-bit, for an error that says no dump
// could be read from it: "; the text was read as UTF-16 LE".
std::string encoding_words(const DumpReader& reader) {
  const std::string_view encoding = encoding_name(reader.encoding());
  if (encoding.empty()) return {};
  std::string words = "; the text was read as " + std::string(encoding);
  if (reader.invalid_line() != 0) {
    words += ", and is not valid in it (line " + std::to_string(reader.invalid_line()) + ": " +
             std::string(reader.invalid_problem()) + ")";
  }
  return words;
}

// Rebuilds the file named by the first dump in `text`, replacing an existing
// one only once its new content is complete.
Status rebuild_from(InputFile& text) {
  const auto piece = std::make_unique<char[]>(kPieceSize);
  const auto decoded = std::make_unique<char[]>(DumpReader::max_decoded_size(kPieceSize));
  DumpReader reader;
  std::string name;  // the name the dump carries, as this system names files
  FileReplacement target;
  for (;;) {
    std::size_t got = 0;
    if (Status status = text.read(piece.get(), kPieceSize, got); !status.ok()) return status;
    const std::size_t count =
        got == 0 ? reader.finish(decoded.get()) : reader.feed({piece.get(), got}, decoded.get());
    if (reader.phase() != DumpReader::Phase::kSeekingBegin && !target.has_begun()) {
      name = name_from_text(reader.name());
      if (Status status = begin_target(name, target); !status.ok()) {
        return with_begin_line_damage(status, reader.damage());
      }
    }
    if (count > 0) {
      if (Status status = target.write({decoded.get(), count}); !status.ok()) return status;
    }
    if (got == 0 || reader.text_ended() || reader.finished()) break;
  }
  switch (reader.phase()) {
    case DumpReader::Phase::kSeekingBegin:
      return Status::error(kGetExchangeFile, "no --Begin line found" + encoding_words(reader));
    case DumpReader::Phase::kInData:
      return Status::error(name, "the dump is cut off: no --End line follows its --Begin line" + encoding_words(reader));
    case DumpReader::Phase::kCutOff:
      return Status::error(name, "the dump is cut off: another --Begin line comes before its --End line" +
                                     encoding_words(reader));
    case DumpReader::Phase::kComplete:
      break;
  }
  const Status committed = target.commit();
  if (!committed.ok()) return committed;
  if (reader.damage().damaged()) {
    const std::string damaged =
        "rebuilt, but the text was damaged (" + reader.damage().summary() + "); compare the file with its source";
    return Status::warning(name, committed.is_warning() ? damaged + "; and " + committed.reason() : damaged);
  }
  return committed;
}

// Rebuilds from the exchange file; when it is empty, does nothing and sets
// `empty`. The file is opened by its name again: an editor may have saved
// by putting a new file in the old one's place.
Status rebuild_from_exchange_file(const ExchangeFile& exchange, bool& empty) {
  InputFile text;
  if (Status status = text.open_own(exchange.path()); !status.ok()) return exchange.as_named(status);
  empty = text.size() == 0;
  if (empty) return {};
  return exchange.as_named(rebuild_from(text));
}

// Some editors return at once and save whenever the user does: then the
// user says at the console when the text has been saved. Once the window
// such an editor left has closed, the user is done.
Status rebuild_after_editor(const ExchangeFile& exchange, EditorReturn how, UserConsole& console) {
  bool empty = false;
  if (Status status = rebuild_from_exchange_file(exchange, empty); !empty) return status;
  if (how == EditorReturn::kWindowClosed) {
    return Status::error(kGetExchangeFile, "nothing had been saved when the editor's window closed");
  }
  const bool pressed = console.wait_for_enter(
      std::string(kGetExchangeFile) +
      " is still empty: paste the dump into it, save it, then press Enter here (Ctrl+C gives up)");
  if (!pressed) return Status::error(kGetExchangeFile, "nothing had been saved when the editor returned");
  if (Status status = rebuild_from_exchange_file(exchange, empty); !empty) return status;
  return Status::error(kGetExchangeFile, "nothing had been saved when Enter was pressed");
}

}  // namespace

Status get_run(Editor& editor, UserConsole& console) {
  ExchangeFile exchange(kGetExchangeFile);
  {
    OutputFile empty;
    Status status = exchange.create(empty);
    if (status.ok()) status = empty.close();
    if (!status.ok()) return status;
  }
  EditorReturn how = EditorReturn::kClosed;
  if (Status status = editor.hand_off_to_editor(kGetEditorCommand, exchange.folder(), how); !status.ok()) return status;
  const Status rebuilt = rebuild_after_editor(exchange, how, console);
  if (!rebuilt.ok()) return rebuilt;
  // The file is in place by now: what stays of the run is the user's to
  // hear of, but it changes nothing about the rebuild.
  if (Status status = exchange.remove(); !status.ok()) {
    const std::string stays = "this exchange file could not be removed (" + status.reason() + ")";
    if (rebuilt.is_warning()) {
      return Status::warning(rebuilt.what(), rebuilt.reason() + "; and " + kGetExchangeFile + ": " + stays);
    }
    return Status::warning(kGetExchangeFile, "the file was rebuilt, but " + stays);
  }
  return rebuilt;
}

}  // namespace hexnote
