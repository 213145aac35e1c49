/*
 * Creates an empty exchange file, lets an editor fill it with a dump, and rebuilds the file that
 * the dump names. get_run needs its steps in this order: create and close, hand off, rebuild,
 * delete. The rebuild passes the text in pieces through one DumpReader and writes the decoded
 * bytes to a FileReplacement, which is committed when the reader ends in its complete phase.
 */
#include "dump/get_run.h"

#include <algorithm>
#include <memory>
#include <string>

#include "dump/dump_format.h"
#include "dump/dump_reader.h"
#include "run/exchange.h"
#include "run/names.h"

namespace hexnote {
namespace {

constexpr std::size_t kPieceSize = 64 * 1024;

Status begin_target(const std::string& name, FileReplacement& target) {
  if (const std::string_view refusal = refusal_of_target_name(name, kThisPlatform); !refusal.empty()) {
    // An empty name cannot head a message, so the exchange file's name takes its place.
    return Status::error(name.empty() ? kGetExchangeFile : name, "refused: " + std::string(refusal));
  }
  // A dump naming the exchange file would replace the very text being read, and get_run deletes
  // that file afterwards.
  if (names_same_file(name, kGetExchangeFile)) {
    return Status::error(name, "refused: this is the exchange file itself");
  }
  return target.begin(name);
}

Status no_dump_found(std::string_view text_start) {
  std::string reason = "no --Begin line found";
  if (const std::string_view encoding = foreign_encoding(text_start); !encoding.empty()) {
    reason += "; the text was saved as ";
    reason += encoding;
    reason += ", save it as ANSI text";
  }
  return Status::error(kGetExchangeFile, reason);
}

// Rebuilds the file named by the first dump in `text`, replacing an existing
// one only once its new content is complete.
Status rebuild_from(InputFile& text) {
  const auto piece = std::make_unique<char[]>(kPieceSize);
  const auto decoded = std::make_unique<char[]>(DumpReader::max_decoded_size(kPieceSize));
  std::string text_start;
  DumpReader reader;
  std::string name;  // the name the dump carries, as this system names files
  FileReplacement target;
  for (;;) {
    std::size_t got = 0;
    if (Status status = text.read(piece.get(), kPieceSize, got); !status.ok()) return status;
    // Gathered over as many pieces as it takes to reach kEncodingSniffSize; no_dump_found judges
    // the encoding by it.
    if (text_start.size() < kEncodingSniffSize) {
      text_start.append(piece.get(), std::min(got, kEncodingSniffSize - text_start.size()));
    }
    const std::size_t count =
        got == 0 ? reader.finish(decoded.get()) : reader.feed({piece.get(), got}, decoded.get());
    // The name is taken once the reader has left kSeekingBegin. Testing this apart from count lets
    // a dump without data bytes begin its target too, before commit is called on it.
    if (reader.phase() != DumpReader::Phase::kSeekingBegin && !target.has_begun()) {
      name = name_from_text(reader.name());
      if (Status status = begin_target(name, target); !status.ok()) return status;
    }
    if (count > 0) {
      if (Status status = target.write({decoded.get(), count}); !status.ok()) return status;
    }
    if (got == 0 || reader.text_ended() || reader.finished()) break;
  }
  switch (reader.phase()) {
    case DumpReader::Phase::kSeekingBegin:
      return no_dump_found(text_start);
    case DumpReader::Phase::kInData:
      return Status::error(name, "the dump is cut off: no --End line follows its --Begin line");
    case DumpReader::Phase::kCutOff:
      return Status::error(name,
                           "the dump is cut off: another --Begin line comes before its --End line");
    case DumpReader::Phase::kComplete:
      break;
  }
  return target.commit();
}

Status rebuild_from_exchange_file() {
  InputFile text;
  if (Status status = text.open(kGetExchangeFile); !status.ok()) return status;
  if (text.size() == 0) {
    return Status::error(kGetExchangeFile, "nothing had been saved when the editor returned");
  }
  return rebuild_from(text);
}

}  // namespace

Status get_run(Editor& editor) {
  {
    OutputFile exchange;
    Status status = exchange.create(kGetExchangeFile);
    if (status.ok()) status = exchange.close();
    if (!status.ok()) return status;
  }
  editor.hand_off_to_editor(kGetEditorCommand);
  const Status rebuilt = rebuild_from_exchange_file();
  // Runs whether or not the rebuild worked; the InputFile was local to the call above and is gone
  // by now. A rebuild error outranks a deletion error.
  const Status deleted = delete_file(kGetExchangeFile);
  return rebuilt.ok() ? deleted : rebuilt;
}

}  // namespace hexnote
