// Whole files in and out, for tests: what a test wrote, and what a run left.
#ifndef HEXNOTE_TESTS_TOOLKIT_FILE_IO_H_
#define HEXNOTE_TESTS_TOOLKIT_FILE_IO_H_

#include <filesystem>
#include <string>
#include <string_view>

namespace hexnote::testing {

// The bytes of the file at `path`; empty when there is none.
std::string read_file(const std::filesystem::path& path);

// Makes the file at `path` hold exactly `bytes`; the test fails when it
// cannot.
void write_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace hexnote::testing

#endif  // HEXNOTE_TESTS_TOOLKIT_FILE_IO_H_
