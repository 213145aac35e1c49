/*
 * Moves whole files to and from strings in binary mode, so line ends stay untranslated.
 */
#include "file_io.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace hexnote::testing {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so the check below also catches a write that fails
  // only then.
  out.close();
  if (!out) ADD_FAILURE() << "could not write " << path;
}

}  // namespace hexnote::testing
