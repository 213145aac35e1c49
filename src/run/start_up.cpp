#include "run/start_up.h"

#include <cstdio>

#include "dump/get_run.h"
#include "dump/put_run.h"
#include "run/arguments.h"
#include "run/names.h"

namespace hexnote {

Status run_mode(const std::string& argument_text, Editor& editor) {
  if (argument_text.empty()) return get_run(editor);
  return put_run(argument_text, carried_name(argument_text, kThisPlatform), editor);
}

int end_run(const Status& status) {
  if (!status.has_message()) return 0;
  // Names come from the command line or from pasted text; shown raw, their
  // control characters could drive the user's terminal.
  const std::string line = "hexnote: " + printable(status.what()) + ": " + status.reason() + "\n";
  std::fputs(line.c_str(), stderr);
  return status.is_warning() ? 2 : 1;
}

int start_up(int argc, const char* const* argv) {
  CommandProcessorEditor editor;
  return end_run(run_mode(argument_text(argc, argv), editor));
}

}  // namespace hexnote
