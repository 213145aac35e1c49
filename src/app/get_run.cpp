#include "app/get_run.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/part_store.h"
#include "app/run_name_rules.h"
#include "dump/dump_facts.h"
#include "dump/dump_format.h"
#include "dump/dump_reader.h"
#include "dump/file_parts.h"
#include "system/exchange_commands.h"
#include "system/exchange_file.h"
#include "system/exchange_names.h"
#include "system/file_entries.h"
#include "system/file_replacement.h"
#include "system/sha256.h"

namespace hexnote {
namespace {

// Large enough that the bytes of a piece of UTF-16 text, under a quarter of
// its size, go to the rebuilt file without a copy into its buffer (see
// OutputFile::write): with 64 KiB pieces, a get run of a 16 MiB file in
// UTF-16 took 1.0 instructions a byte more (callgrind).
constexpr std::size_t kPieceSize = 128 * 1024;

// The readings that undo damage, tried in turn when a dump's bytes do not
// match its facts as read: each alone, then all together.
constexpr unsigned kRepairs[] = {kBlanksDropped, kJoinedLinesSplit, kQuotingDropped, kShownCrDropped,
                                 kBlanksDropped | kJoinedLinesSplit | kQuotingDropped | kShownCrDropped};

// Starts the file named by the Begin line's name `bytes`, setting `name`
// to the name as this system names files; a warning about how the name
// was read stays to be given once the file is rebuilt (see with_name_note).
Status begin_target(std::string_view bytes, std::string& name, FileReplacement& target) {
  const Status named = get_target_name(bytes, name);
  if (!named.ok()) return named;
  if (Status status = target.begin(name, scratch_names_of(kGetExchangeFile)); !status.ok()) return status;
  return named;
}

// `outcome`, a rebuild's, with the warning `named` about how its name was
// read, where there is one and the rebuild succeeded.
Status with_name_note(const Status& outcome, const Status& named) {
  if (!outcome.ok() || !named.is_warning()) return outcome;
  if (outcome.is_warning()) return Status::warning(outcome.what(), outcome.reason() + "; and " + named.reason());
  return Status::warning(named.what(), "rebuilt, but " + named.reason());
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

// Hands a text to a reader piece by piece, for as many dumps as it reads.
class TextPump {
 public:
  explicit TextPump(InputFile& text)
      : text_(text),
        piece_(std::make_unique<char[]>(kPieceSize)),
        decoded_(std::make_unique<char[]>(DumpReader::max_decoded_size(kPieceSize))) {}

  // Reads on with `reader`; `bytes` are the data bytes it decoded, which
  // stay until the next call. Fails when the text cannot be read.
  Status next(DumpReader& reader, std::string_view& bytes) {
    if (rest_.empty() && !reader.holds_text() && !at_end_) {
      std::size_t got = 0;
      if (Status status = text_.read(piece_.get(), kPieceSize, got); !status.ok()) return status;
      at_end_ = got == 0;
      rest_ = {piece_.get(), got};
    }
    const std::size_t count = at_end_ && !reader.holds_text() ? reader.finish(decoded_.get())
                                                              : reader.read(rest_, decoded_.get());
    bytes = {decoded_.get(), count};
    return {};
  }

 private:
  InputFile& text_;
  std::unique_ptr<char[]> piece_;
  std::unique_ptr<char[]> decoded_;
  std::string_view rest_;  // of the piece read last
  bool at_end_ = false;
};

// One dump's bytes on their way to their file, counted and digested.
struct DumpInProgress {
  std::string name;  // the name the dump carries, as this system names files
  std::unique_ptr<FileReplacement> target = std::make_unique<FileReplacement>();
  Status begun;    // the failure to start the file, such as a refused name, or a warning about its name
  Status written;  // the first failure to write or digest
  Sha256 digest;
  std::uint64_t size = 0;

  void add(std::string_view bytes) {
    if (bytes.empty() || !begun.ok() || !written.ok()) return;
    written = target->write(bytes);
    if (written.ok()) written = digest.add(bytes);
    size += bytes.size();
  }
};

bool matches(const DumpFacts& facts, std::uint64_t size, const Digest& digest) {
  return facts.state() == DumpFacts::State::kReadable && facts.size() == size && facts.sha256() == digest;
}

// Reads the dump whose Begin line is `begin_line` again from the start of
// the text, with `repairs`; sets `matched` when it is complete and its
// size and digest are the `facts`, and `name` to the bytes of the name it
// carries.
// Writes its bytes to `target` if given.
Status read_again(const TextOpener& open_text, unsigned repairs, std::uint64_t begin_line, const DumpFacts& facts,
                  FileReplacement* target, bool& matched, std::string& name) {
  matched = false;
  InputFile text;
  if (Status status = open_text(text); !status.ok()) return status;
  TextPump pump(text);
  DumpReader reader(repairs, begin_line);
  Sha256 digest;
  std::uint64_t size = 0;
  do {
    std::string_view bytes;
    if (Status status = pump.next(reader, bytes); !status.ok()) return status;
    if (bytes.empty()) continue;
    size += bytes.size();
    if (Status status = digest.add(bytes); !status.ok()) return status;
    if (target != nullptr) {
      if (Status status = target->write(bytes); !status.ok()) return status;
    }
  } while (!reader.dump_ended());
  Digest found{};
  if (Status status = digest.finish(found); !status.ok()) return status;
  matched = reader.phase() == DumpReader::Phase::kComplete && matches(facts, size, found);
  name = reader.name();
  return {};
}

// Puts the new content of the file `name`, whose bytes matched the dump's
// `facts`, in place: kept as a part of a file where the facts say it is one
// and `parts` admits it, else as the file of its own that it is.
Status commit_verified(FileReplacement& target, const std::string& name, const DumpFacts& facts, PartStore& parts) {
  if (const std::optional<PartLine> part = facts.part()) {
    if (Status status = parts.admit(name, facts.size(), *part, facts.whole_digest()); !status.ok()) return status;
    // A part that came before is left as it is; the new content goes.
    if (parts.is_there(name, facts.size(), facts.sha256())) {
      parts.kept(name);
      return {};
    }
    Status committed = target.commit();
    if (committed.ok()) parts.kept(name);
    return committed;
  }
  Status committed = target.commit();
  if (!committed.ok() || facts.part_problem().empty()) return committed;
  // Its own bytes are proven; only where it goes in the whole is not. A
  // set that comes whole takes it by its name, and proves it with the rest.
  const std::string warning = "rebuilt, but its place in the whole file could not be read (" +
                              facts.part_problem() + ")";
  return Status::warning(name, committed.is_warning() ? warning + "; and " + committed.reason() : warning);
}

// Tries the readings that undo damage on the dump at `begin_line`, and
// writes its file from the first whose bytes match `facts`; sets
// `repaired` then. Each reading reads the text again, and the one that
// matches twice: first to find it, then to write it, holding none.
Status repair(const TextOpener& open_text, std::uint64_t begin_line, const DumpFacts& facts, PartStore& parts,
              bool& repaired) {
  repaired = false;
  if (!open_text) return {};
  for (const unsigned repairs : kRepairs) {
    bool matched = false;
    std::string name;
    if (Status status = read_again(open_text, repairs, begin_line, facts, nullptr, matched, name); !status.ok()) {
      return status;
    }
    if (!matched) continue;
    FileReplacement target;
    std::string rebuilt_name;
    const Status begun = begin_target(name, rebuilt_name, target);
    if (!begun.ok()) return begun;
    if (Status status = read_again(open_text, repairs, begin_line, facts, &target, matched, name); !status.ok()) {
      return status;
    }
    // A text that changed between the readings is another text.
    if (!matched) continue;
    repaired = true;
    return with_name_note(commit_verified(target, name, facts, parts), begun);
  }
  return {};
}

// "999 bytes, not the 1000 its --Size line says; the first damaged line is
// line 7: a blank after the digits": how the bytes read differ from the
// facts.
std::string mismatch_words(const DumpFacts& facts, std::uint64_t size, const DamageCheck& damage) {
  std::string words;
  if (size != facts.size()) {
    words = std::to_string(size) + " bytes, not the " + std::to_string(facts.size()) + " its --Size line says";
  } else {
    words = "its bytes do not match its --SHA256 line";
  }
  if (damage.damaged()) {
    // Quoting alone is no one line's damage.
    const std::string summary = damage.summary();
    words += (summary.starts_with("line ") ? "; the first damaged line is " : "; the text was ") + summary;
  }
  return words;
}

// What became of a dump that has ended in `reader`, and was read into
// `dump` (none where the text, named `text_name`, holds no Begin line): its
// file written, verified against its facts where it has them, or repaired;
// or nothing written and why.
Status dump_outcome(const DumpReader& reader, DumpInProgress* dump, const TextOpener& open_text,
                    const std::string& text_name, PartStore& parts) {
  if (dump == nullptr) return Status::error(text_name, "no --Begin line found" + encoding_words(reader));
  if (!dump->written.ok()) return dump->written;
  // A refused name is the dump's own, unless damage to its Begin line made
  // it, which a repair may undo.
  if (!dump->begun.ok() && reader.damage().begin_line_problem().empty()) return dump->begun;
  const std::string& name = dump->name;
  const DumpFacts& facts = reader.facts();
  const bool complete = reader.phase() == DumpReader::Phase::kComplete;
  Digest found{};
  if (Status status = dump->digest.finish(found); !status.ok()) return status;
  if (dump->begun.ok() && complete && matches(facts, dump->size, found)) {
    return with_name_note(commit_verified(*dump->target, name, facts, parts), dump->begun);
  }
  if (facts.state() == DumpFacts::State::kReadable) {
    // Nothing of the bytes as read is kept; a reading that matches is
    // written anew, under the name that reading gives.
    dump->target.reset();
    bool repaired = false;
    const Status status = repair(open_text, reader.begin_line(), facts, parts, repaired);
    if (repaired || !status.ok()) return status;
    if (!dump->begun.ok()) return with_begin_line_damage(dump->begun, reader.damage());
    if (complete) {
      return Status::error(name, "the text changed on its way (" + mismatch_words(facts, dump->size, reader.damage()) +
                                     "); nothing was written: copy the text again");
    }
  }
  if (!dump->begun.ok()) return with_begin_line_damage(dump->begun, reader.damage());
  switch (reader.phase()) {
    case DumpReader::Phase::kSeekingBegin:
    case DumpReader::Phase::kInData:
      return Status::error(name, "the dump is cut off: no --End line follows its --Begin line" + encoding_words(reader));
    case DumpReader::Phase::kCutOff:
      return Status::error(name, "the dump is cut off: another --Begin line comes before its --End line" +
                                     encoding_words(reader));
    case DumpReader::Phase::kComplete:
      break;
  }
  // The parts of a set are kept only verified: one that is not would take
  // a part's place (or replace a verified one) and make the set fail to join.
  if (facts.part() || parts.collects(name)) {
    return Status::error(name, "not kept: a part is kept only verified, and this copy could not be (" +
                                   (facts.state() == DumpFacts::State::kUnreadable ? facts.problem()
                                                                                   : std::string("it has no facts")) +
                                   "); nothing was written: copy it again");
  }
  const Status committed = dump->target->commit();
  if (!committed.ok()) return committed;
  std::string warning;
  if (facts.state() == DumpFacts::State::kUnreadable) {
    warning = "rebuilt, but it could not be verified (" + facts.problem() + ")";
    if (reader.damage().damaged()) warning += ", and the text was damaged (" + reader.damage().summary() + ")";
  } else if (reader.damage().damaged()) {
    warning = "rebuilt, but the text was damaged (" + reader.damage().summary() + ")";
  }
  if (warning.empty()) return with_name_note(committed, dump->begun);
  warning += "; compare the file with its source";
  return with_name_note(
      Status::warning(name, committed.is_warning() ? warning + "; and " + committed.reason() : warning), dump->begun);
}

// Rebuilds from the exchange file; when it is empty, does nothing and sets
// `empty`. The file is opened by its name again: an editor may have saved
// by putting a new file in the old one's place.
std::vector<Status> rebuild_from_exchange_file(const ExchangeFile& exchange, bool& empty) {
  const TextOpener open_text = [&exchange](InputFile& text) {
    return exchange.as_named(text.open_own(exchange.path()));
  };
  InputFile text;
  if (Status status = open_text(text); !status.ok()) return {status};
  empty = text.size() == 0;
  if (empty) return {};
  std::vector<Status> outcomes = rebuild_from(text, open_text);
  for (Status& outcome : outcomes) outcome = exchange.as_named(outcome);
  return outcomes;
}

// Some editors return at once and save whenever the user does: then the
// user says at the console when the text has been saved. Once the window
// such an editor left has closed, or an editor that waited has, the user
// is done.
std::vector<Status> rebuild_after_editor(const ExchangeFile& exchange, EditorReturn how, UserConsole& console) {
  bool empty = false;
  if (std::vector<Status> outcomes = rebuild_from_exchange_file(exchange, empty); !empty) return outcomes;
  if (how == EditorReturn::kWindowClosed) {
    return {Status::error(kGetExchangeFile, "nothing had been saved when the editor's window closed")};
  }
  // An editor that waited for the user has gone: asking would only add a
  // step.
  if (how == EditorReturn::kClosed) {
    return {Status::error(kGetExchangeFile, "nothing had been saved when the editor returned")};
  }
  const bool pressed = console.wait_for_enter(
      std::string(kGetExchangeFile) +
      " is still empty: paste the dump into it, save it, then press Enter here (Ctrl+C gives up)");
  if (!pressed) return {Status::error(kGetExchangeFile, "nothing had been saved when the editor returned")};
  if (std::vector<Status> outcomes = rebuild_from_exchange_file(exchange, empty); !empty) return outcomes;
  return {Status::error(kGetExchangeFile, "nothing had been saved when Enter was pressed")};
}

}  // namespace

std::vector<Status> rebuild_from(InputFile& text, const TextOpener& open_text) {
  TextPump pump(text);
  DumpReader reader;
  std::vector<Status> outcomes;
  // A whole file made of parts is named by the parts, as this system
  // names files already.
  PartStore parts([](const std::string& whole, FileReplacement& target) {
    std::string name;
    const Status begun = begin_target(whole, name, target);
    return begun.ok() ? Status() : begun;
  });
  std::unique_ptr<DumpInProgress> dump;
  for (;;) {
    std::string_view bytes;
    if (Status status = pump.next(reader, bytes); !status.ok()) {
      outcomes.push_back(status);
      break;
    }
    if (dump == nullptr && reader.phase() != DumpReader::Phase::kSeekingBegin) {
      dump = std::make_unique<DumpInProgress>();
      dump->begun = begin_target(reader.name(), dump->name, *dump->target);
    }
    if (dump != nullptr) dump->add(bytes);
    if (!reader.dump_ended()) continue;
    // Text after the last dump is no dump. Of the dumps that went well
    // silently, one is kept in a row: a text of thousands of parts keeps
    // no more than what it has to say.
    if (dump != nullptr || outcomes.empty()) {
      Status outcome = dump_outcome(reader, dump.get(), open_text, text.name(), parts);
      if (outcome.has_message() || outcomes.empty() || outcomes.back().has_message()) {
        outcomes.push_back(std::move(outcome));
      }
    }
    dump.reset();
    if (!reader.next_dump()) break;
  }
  // The sets of parts that came, made into their files where complete.
  for (Status& outcome : parts.finish()) outcomes.push_back(std::move(outcome));
  return outcomes;
}

std::vector<Status> get_run(Editor& editor, UserConsole& console) {
  // A killed put run's dump stays no longer than the next run here.
  ExchangeFile(kPutExchangeFile).clear_if_ended();
  ExchangeFile exchange(kGetExchangeFile);
  {
    OutputFile empty;
    Status status = exchange.create(empty);
    if (status.ok()) status = empty.close();
    if (!status.ok()) return {status};
  }
  EditorReturn how = EditorReturn::kClosed;
  if (Status status = editor.hand_off_to_editor(kGetEditorCommand, exchange.folder(), how); !status.ok()) return {status};
  std::vector<Status> outcomes = rebuild_after_editor(exchange, how, console);
  for (const Status& outcome : outcomes) {
    // The text stays for another try at what failed.
    if (!outcome.ok()) return outcomes;
  }
  // The files are in place by now: what stays of the run is the user's to
  // hear of, but it changes nothing about the rebuild.
  if (Status status = exchange.remove(); !status.ok()) {
    const std::string stays = "this exchange file could not be removed (" + status.reason() + ")";
    Status& last = outcomes.back();
    if (last.is_warning()) {
      last = Status::warning(last.what(), last.reason() + "; and " + kGetExchangeFile + ": " + stays);
    } else {
      outcomes.push_back(Status::warning(kGetExchangeFile, "the file was rebuilt, but " + stays));
    }
  }
  return outcomes;
}

}  // namespace hexnote
