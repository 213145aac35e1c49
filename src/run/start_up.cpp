#include "run/start_up.h"

#include <cstdio>

#include "dump/get_run.h"
#include "dump/put_run.h"
#include "run/arguments.h"
#include "run/interrupt.h"
#include "run/usage.h"

namespace hexnote {
namespace {

// Names come from the command line or from pasted text; shown raw, their
// control characters could drive the user's terminal.
std::string printable(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace

Status run_mode(const std::string& argument_text, Editor& editor) {
  if (argument_text.empty()) return get_run(editor);
  return put_run(argument_text, bare_name(argument_text), editor);
}

int end_run(const Status& status) {
  if (!status.has_message()) return 0;
  const std::string line = "hexnote: " + printable(status.what()) + ": " + status.reason() + "\n";
  std::fputs(line.c_str(), stderr);
  return status.is_warning() ? 2 : 1;
}

int start_up(int argc, const char* const* argv) {
  remove_files_on_interrupt();
  const std::string text = argument_text(argc, argv);
  if (const Request request = help_or_version_request(text); request != Request::kRun) {
    return end_run(print_request(request, stdout));
  }
  SystemEditor editor;
  return end_run(with_joined_arguments_hint(run_mode(text, editor), argc - 1, text));
}

}  // namespace hexnote
