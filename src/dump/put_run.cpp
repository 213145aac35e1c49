#include "dump/put_run.h"

#include <cstdint>
#include <memory>

#include "dump/dump_format.h"
#include "run/exchange.h"
#include "run/names.h"

namespace hexnote {
namespace {

// Bytes read at a time; whole data lines, so only the last piece is short.
constexpr std::size_t kPieceSize = 4096 * kBytesPerLine;

Status write_line(OutputFile& out, std::string line) {
  line += kLineEnd;
  return out.write(line);
}

// Writes the exchange file; on a failure removes what it had written.
Status write_exchange_file(InputFile& source, std::string_view name) {
  OutputFile exchange;
  if (Status status = exchange.create(kPutExchangeFile); !status.ok()) return status;
  Status status = write_dump_text(source, name, exchange);
  if (status.ok()) {
    status = exchange.close();
  } else {
    exchange.discard();
  }
  if (!status.ok()) delete_file(kPutExchangeFile);
  return status;
}

}  // namespace

Status write_dump_text(InputFile& source, std::string_view name, OutputFile& out) {
  if (Status status = write_line(out, format_begin_line(name)); !status.ok()) return status;
  const auto bytes = std::make_unique<char[]>(kPieceSize);
  const auto text = std::make_unique<char[]>(encoded_size(kPieceSize));
  for (std::uint64_t left = source.size(); left > 0;) {
    const std::size_t wanted = left < kPieceSize ? static_cast<std::size_t>(left) : kPieceSize;
    std::size_t got = 0;
    if (Status status = source.read(bytes.get(), wanted, got); !status.ok()) return status;
    // A dump of fewer bytes would look complete; it must not be taken for one.
    if (got < wanted) return Status::error(source.name(), "the file became shorter while it was read");
    const std::size_t length = encode_data_lines({bytes.get(), got}, text.get());
    if (Status status = out.write({text.get(), length}); !status.ok()) return status;
    left -= got;
  }
  return write_line(out, format_end_line(name));
}

Status put_run(const std::string& path, std::string_view name, Editor& editor) {
  {
    InputFile source;
    if (Status status = source.open(path); !status.ok()) return status;
    if (source.is_same_file_as(kPutExchangeFile)) {
      return Status::error(path, "this is the exchange file itself; copy it under another name first");
    }
    // The receiving side may tell case apart, and knows no short aliases.
    std::string carried(name);
    if (const std::string spelled = spelled_last_part(path); !spelled.empty()) {
      carried = with_last_part(carried, spelled);
    }
    if (const std::string_view refusal = refusal_of_carried_name(carried); !refusal.empty()) {
      return Status::error(path, "refused: " + std::string(refusal));
    }
    if (Status status = write_exchange_file(source, carried); !status.ok()) return status;
  }
  editor.hand_off_to_editor(kPutEditorCommand);
  return delete_file(kPutExchangeFile);
}

}  // namespace hexnote
