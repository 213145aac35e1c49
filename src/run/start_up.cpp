#include "run/start_up.h"

#include <cstdio>

#include "dump/get_run.h"
#include "dump/put_run.h"
#include "run/arguments.h"
#include "run/interrupt.h"
#include "run/usage.h"

namespace hexnote {
namespace {

// Characters of a name that a message shows; a longer one is cut there.
constexpr std::size_t kShownNameLength = 200;

// Names come from the command line or from pasted text; shown raw, their
// control characters could drive the user's terminal, and a long one would
// bury the reason. The name is cut before a character, not inside its UTF-8
// bytes.
std::string printable(std::string_view text) {
  std::string shown;
  std::size_t characters = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool continues_character = (byte & 0xC0) == 0x80;
    if (!continues_character && ++characters > kShownNameLength) {
      shown += "...";
      break;
    }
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

Status run_mode(const std::string& argument_text, Editor& editor, UserConsole& console) {
  if (argument_text.empty()) return get_run(editor, console);
  return put_run(argument_text, bare_name(argument_text), editor);
}

int end_run(const Status& status) {
  if (status.has_message()) write_message_line("hexnote: " + printable(status.what()) + ": " + status.reason());
  wait_for_enter_before_closing(status.has_message());
  if (!status.has_message()) return 0;
  return status.is_warning() ? 2 : 1;
}

int start_up(int argc, const char* const* argv) {
  remove_files_on_interrupt();
  // Before any file is opened, which could take the place of a closed input.
  StandardConsole console;
  const std::string text = argument_text(argc, argv);
  if (const Request request = help_or_version_request(text); request != Request::kRun) {
    return end_run(print_request(request, stdout));
  }
  SystemEditor editor;
  return end_run(with_joined_arguments_hint(run_mode(text, editor, console), argc - 1, text));
}

}  // namespace hexnote
