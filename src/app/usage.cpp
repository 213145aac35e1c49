#include "app/usage.h"

#include "app/version.h"
#include "system/names_on_disk.h"
#include "system/os_error.h"

namespace hexnote {
std::string usage_text() {
  std::string text =
      "Usage: hexnote FILE   put mode: writes FILE as a hexadecimal dump text into\n"
      "                      jputhexdump.txt and runs \"notepad jputhexdump.txt\";\n"
      "                      copy the text out and close the editor\n"
      "       hexnote        get mode: runs \"notepad jgethexdump.txt\" on an empty\n"
      "                      file; paste a dump text, save and close the editor,\n"
      "                      and the file it names is rebuilt here\n"
      "       hexnote [OPTION]... [FILE]\n"
      "\n"
      "Options, in place of the editor:\n"
      "  -c, --copy FILE      put FILE's dump text on the clipboard\n"
      "  -p, --paste          rebuild the file the dump text on the clipboard names\n"
      "  -o, --stdout FILE    write FILE's dump text to standard output\n"
      "  -i, --stdin          rebuild the file the dump text on standard input names\n"
      "      --part-size SIZE put FILE in parts of at most SIZE bytes of text each,\n"
      "                       one after another, in the editor, with --copy or\n"
      "                       with --stdout (K for KiB, 1024 bytes; M for MiB;\n"
      "                       such as 64K)\n"
      "      --follow         with --paste: take the parts as they come\n"
      "  -h, -?, --help       this text\n"
      "      --version        the version\n"
      "A word is an option only where no file of that name exists; after \"--\"\n"
      "every word is part of FILE.\n"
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
