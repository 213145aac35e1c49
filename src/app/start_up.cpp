#include "app/start_up.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "app/get_run.h"
#include "app/put_run.h"
#include "app/arguments.h"
#include "app/channel_runs.h"
#include "app/follow_runs.h"
#include "app/options.h"
#include "system/interrupt.h"
#include "app/printable.h"
#include "base/name_rules.h"
#include "app/usage.h"
#include "system/names_on_disk.h"

namespace hexnote {

std::vector<Status> run_mode(const Options& options, Editor& editor, UserConsole& console) {
  if (!options.file) {
    switch (options.channel) {
      case Channel::kEditor:
        return get_run(editor, console);
      case Channel::kClipboard: {
        std::unique_ptr<Clipboard> clipboard;
        if (Status status = system_clipboard(clipboard); !status.ok()) return {status};
        return options.follow ? follow_run(*clipboard) : paste_run(*clipboard);
      }
      case Channel::kStream:
        return stdin_run();
    }
  }
  const std::string& file = *options.file;
  const std::string_view name = carried_name(file, kThisPlatform);
  Status status;
  switch (options.channel) {
    case Channel::kEditor:
      status = options.part_size ? put_parts_run(file, name, *options.part_size, editor, console)
                                 : put_run(file, name, editor, console);
      break;
    case Channel::kClipboard: {
      // Reached once the file is open: a missing file is the first to hear of.
      std::unique_ptr<Clipboard> clipboard;
      if (options.part_size) {
        if (Status reached = system_clipboard(clipboard); !reached.ok()) {
          status = reached;
        } else {
          status = copy_parts_run(file, name, *options.part_size, *clipboard);
        }
        break;
      }
      status = put_to(file, name, [&clipboard](OutputFile& out) {
        if (Status reached = system_clipboard(clipboard); !reached.ok()) return reached;
        return clipboard->open_for_writing(out);
      });
      break;
    }
    case Channel::kStream:
      status = options.part_size ? stdout_parts_run(file, name, *options.part_size) : stdout_run(file, name);
      break;
  }
  return {with_joined_arguments_hint(status, options.file_words, file)};
}

namespace {

bool is_blank_at(std::string_view text, bool at_end) {
  // The blanks a terminal shows as nothing: the space, the no-break space
  // and the ideographic space, in UTF-8.
  for (const std::string_view blank : {std::string_view(" "), std::string_view("\xC2\xA0"),
                                       std::string_view("\xE3\x80\x80")}) {
    if (at_end ? text.ends_with(blank) : text.starts_with(blank)) return true;
  }
  return false;
}

}  // namespace

std::string message_line(const Status& status) {
  std::string what = printable(status.what());
  if (what.empty() || is_blank_at(what, false) || is_blank_at(what, true)) what = "\"" + what + "\"";
  return "hexnote: " + what + ": " + status.reason();
}

int end_run(const std::vector<Status>& outcomes) {
  int exit_status = 0;
  bool printed = false;
  for (const Status& outcome : outcomes) {
    if (!outcome.has_message()) continue;
    write_message_line(message_line(outcome));
    printed = true;
    // A note tells of work still to come; it ends the run as success.
    if (outcome.is_note()) continue;
    exit_status = !outcome.ok() ? 1 : exit_status == 0 ? 2 : exit_status;
  }
  wait_for_enter_before_closing(printed);
  return exit_status;
}

int end_run(const Status& status) { return end_run(std::vector<Status>{status}); }

namespace {

// The end of a run that ran out of memory. By the time the failed
// allocation got here, every file of the run has been removed on the way
// and its memory freed; should even the line not get out, the status still
// tells.
int end_run_out_of_memory() {
  try {
    write_message_line(kOutOfMemoryLine);
    wait_for_enter_before_closing(true);
  } catch (const std::bad_alloc&) {
  }
  return 1;
}

}  // namespace

int start_up(int argc, const char* const* argv, const Status& arguments_refused) {
  try {
    // Before any file is made, which an interrupt must not leave behind.
    if (Status status = remove_files_on_interrupt(); !status.ok()) return end_run(status);
    // Before any file is opened, which could take the place of a closed
    // input.
    StandardConsole console;
    if (!arguments_refused.ok()) return end_run(arguments_refused);
    Options options;
    if (Status status = read_options({argv + 1, argv + argc}, name_exists, options); !status.ok()) {
      return end_run(status);
    }
    if (options.request != Request::kRun) return end_run(print_request(options.request, stdout));
    SystemEditor editor;
    return end_run(run_mode(options, editor, console));
  } catch (const std::bad_alloc&) {
    return end_run_out_of_memory();
  }
}

}  // namespace hexnote
