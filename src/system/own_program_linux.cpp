// The running program on Linux: /proc names its file for every process.
#include "system/own_program.h"

namespace hexnote {

std::string own_program_path() { return "/proc/self/exe"; }

}  // namespace hexnote
