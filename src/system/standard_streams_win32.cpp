#include <windows.h>

#include "system/os_error.h"
#include "system/standard_streams.h"

namespace hexnote {

void read_standard_input(InputFile& in) {
  in.read_from(
      [](char* buffer, std::size_t capacity, std::size_t& count) {
        count = 0;
        const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
        const DWORD chunk = capacity > 0x40000000 ? 0x40000000 : static_cast<DWORD>(capacity);
        DWORD got = 0;
        if (!ReadFile(input, buffer, chunk, &got, nullptr)) {
          // The end of a pipe whose writer has closed it.
          if (GetLastError() == ERROR_BROKEN_PIPE) return Status();
          return last_os_error(kStandardInputName);
        }
        count = got;
        return Status();
      },
      kStandardInputName);
}

void write_standard_output(OutputFile& out) {
  out.write_to(
      [](std::string_view bytes) {
        const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
        while (!bytes.empty()) {
          const DWORD chunk = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
          DWORD done = 0;
          if (!WriteFile(output, bytes.data(), chunk, &done, nullptr)) return last_os_error(kStandardOutputName);
          // A pipe whose reader has gone may take nothing and still say it
          // succeeded: asked again, it would spin for ever.
          if (done == 0) return os_error(kStandardOutputName, ERROR_BROKEN_PIPE);
          bytes.remove_prefix(done);
        }
        return Status();
      },
      nullptr, kStandardOutputName);
}

}  // namespace hexnote
