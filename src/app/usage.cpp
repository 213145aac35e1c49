#include "app/usage.h"

#include "app/version.h"
#include "system/names_on_disk.h"
#include "system/os_error.h"

namespace hexnote {
namespace {

bool is_help_word(std::string_view text) {
  if (text == "--help" || text == "-h" || text == "-?") return true;
  return !platform_help_word().empty() && text == platform_help_word();
}

}  // namespace

Request help_or_version_request(const std::string& argument_text) {
  Request request = Request::kRun;
  if (is_help_word(argument_text)) {
    request = Request::kHelp;
  } else if (argument_text == "--version") {
    request = Request::kVersion;
  }
  // Anything of that name, a folder or a dangling link included, keeps the
  // text a name: the user may mean it.
  if (request != Request::kRun && name_exists(argument_text)) return Request::kRun;
  return request;
}

std::string usage_text() {
  std::string text =
      "Usage: hexnote FILE   put mode: writes FILE as a hexadecimal dump text into\n"
      "                      jputhexdump.txt and runs \"notepad jputhexdump.txt\";\n"
      "                      copy the text out and close the editor\n"
      "       hexnote        get mode: runs \"notepad jgethexdump.txt\" on an empty\n"
      "                      file; paste a dump text, save and close the editor,\n"
      "                      and the file it names is rebuilt here\n"
      "       hexnote --help | -h | -?    this text\n"
      "       hexnote --version           the version\n"
      "\n"
      "Several arguments are joined with blanks into one name. The exchange files\n"
      "are made in the current folder and removed at the end of the run.\n"
      "\n"
      "Exit status: 0 success; 1 failure, nothing changed; 2 done, with a warning\n"
      "(for example, damaged text was rebuilt, or an exchange file was left).\n"
      "\n";
  text += platform_usage_notes();
  return text;
}

std::string version_text() {
  return "hexnote " + std::string(kVersion) + "\n" + std::string(kCopyright) +
         "\nLicensed under the MIT License: see " + std::string(platform_licence_place()) + "\n";
}

Status print_request(Request request, std::FILE* out) {
  const std::string text = request == Request::kVersion ? version_text() : usage_text();
  if (std::fputs(text.c_str(), out) < 0 || std::fflush(out) != 0) {
    return last_os_error("standard output");
  }
  return {};
}

}  // namespace hexnote
