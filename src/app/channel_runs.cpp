#include "app/channel_runs.h"

#include "app/get_run.h"
#include "app/put_run.h"
#include "system/console.h"
#include "system/standard_streams.h"

namespace hexnote {

Status put_to(const std::string& path, std::string_view name, const OutputOpener& open_out) {
  InputFile source;
  std::string carried;
  if (Status status = open_source(path, name, source, carried); !status.ok()) return status;
  OutputFile out;
  if (Status status = open_out(out); !status.ok()) return status;
  if (Status status = write_dump_text(source, carried, out); !status.ok()) {
    out.discard();
    return status;
  }
  return out.close();
}

Status copy_run(const std::string& path, std::string_view name, Clipboard& clipboard) {
  return put_to(path, name, [&clipboard](OutputFile& out) { return clipboard.open_for_writing(out); });
}

Status stdout_run(const std::string& path, std::string_view name) {
  return put_to(path, name, [](OutputFile& out) {
    write_standard_output(out);
    return Status();
  });
}

Status stdout_parts_run(const std::string& path, std::string_view name, std::uint64_t part_text_size) {
  OutputFile out;
  write_standard_output(out);
  Status status = put_parts(path, name, part_text_size, [&out](const ShownPart&, const PartWriter& write) {
    if (Status written = write(out); !written.ok()) return written;
    // Each part reaches the reader whole as soon as it is written.
    return out.sync();
  });
  if (!status.ok()) {
    out.discard();
    return status;
  }
  return out.close();
}

std::vector<Status> paste_run(Clipboard& clipboard) {
  InputFile text;
  if (Status status = clipboard.open_for_reading(text); !status.ok()) return {status};
  // A repair reads the clipboard's text again.
  return rebuild_from(text, [&clipboard](InputFile& again) { return clipboard.open_for_reading(again); });
}

std::vector<Status> stdin_run() {
  // A closed input would read whatever file takes its place.
  if (!standard_input_open()) return {Status::error(kStandardInputName, "closed; give the dump text on it")};
  InputFile text;
  read_standard_input(text);
  // What a pipe gave cannot be read again: no repair.
  return rebuild_from(text, {});
}

}  // namespace hexnote
