#include "system/usage_words.h"

#include "system/install_paths.h"

namespace hexnote {

std::string_view platform_help_word() { return {}; }

std::string platform_usage_notes() {
  return "The editor is \"notepad\" on the command search path, else the stand-in\n"
         "installed with hexnote, " + std::string(kInstalledStandIn) + ", which opens\n"
         "$VISUAL, $EDITOR, nano or vi.\n"
         "\n"
         "More: \"man hexnote\", and README.md in " + std::string(kInstalledDocs) + ".\n";
}

std::string_view platform_licence_place() { return kInstalledLicence; }

}  // namespace hexnote
