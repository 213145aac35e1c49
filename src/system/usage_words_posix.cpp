#include "system/usage_words.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "system/install_paths.h"
#include "system/own_program.h"

namespace hexnote {
namespace {

// The folder the running program's file lies in, links resolved; empty
// where the system does not tell.
std::string own_folder() {
  char resolved[PATH_MAX];
  if (::realpath(own_program_path().c_str(), resolved) == nullptr) return {};
  std::string folder = resolved;
  folder.erase(folder.rfind('/'));
  return folder;
}

bool is_file(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The document `relative` (to an install prefix) of the installed program,
// in the prefix whose bin folder holds it; else `in_build`, as the build
// folder has it beside the program; empty when neither is there.
std::string own_document(std::string_view relative, std::string_view in_build) {
  const std::string folder = own_folder();
  if (folder.empty()) return {};
  if (const std::size_t slash = folder.rfind('/'); slash != std::string::npos) {
    const std::string installed = folder.substr(0, slash) + "/" + std::string(relative);
    if (is_file(installed)) return installed;
  }
  const std::string built = folder + "/" + std::string(in_build);
  return is_file(built) ? built : std::string();
}

}  // namespace

std::string_view platform_help_word() { return {}; }

std::string platform_usage_notes() {
  // The manual page as man finds it once installed, else by its path: an
  // uninstalled build's page is in its build folder.
  const std::string page = own_document(kManPageInPrefix, "hexnote.1");
  const std::string more = page.empty() || page == kInstalledManPage ? std::string("More: \"man hexnote\".\n")
                                                                      : "More: \"man -l " + page + "\".\n";
  return "The editor is \"notepad\" on the command search path, else the stand-in\n"
         "installed with hexnote, " + std::string(kInstalledStandIn) + ", which opens\n"
         "$VISUAL, $EDITOR, nano or vi.\n"
         "\n" + more;
}

std::string platform_licence_place() {
  const std::string licence = own_document(kLicenceInPrefix, "copyright");
  return licence.empty() ? std::string(kInstalledLicence) : licence;
}

}  // namespace hexnote
