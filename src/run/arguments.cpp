/*
 * Joins the command line into one text and cuts a name out of such a text.
 */
#include "run/arguments.h"

namespace hexnote {

std::string argument_text(int argc, const char* const* argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return text;
}

std::string_view bare_name(std::string_view argument_text) {
  const std::size_t last = argument_text.rfind('\\');
  // A trailing backslash leaves an empty name.
  return last == std::string_view::npos ? argument_text : argument_text.substr(last + 1);
}

}  // namespace hexnote
