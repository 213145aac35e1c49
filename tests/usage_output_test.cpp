// The usage and the version when standard output cannot take them, and the
// form of the message line.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/start_up.h"
#include "app/arguments.h"
#include "app/usage.h"

namespace hexnote {
namespace {

TEST(PrintRequest, ReportsAnOutputThatTakesNothing) {
  for (const Request request : {Request::kHelp, Request::kVersion}) {
    std::FILE* full = std::fopen("/dev/full", "w");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full";
    const Status status = print_request(request, full);
    std::fclose(full);
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.what(), "standard output");
    EXPECT_EQ(status.reason(), std::strerror(ENOSPC));
  }
}

TEST(MessageLine, QuotesANameWhoseBlanksWouldNotShow) {
  const struct {
    const char* what;
    const char* line;
  } rows[] = {
      {"x.bin", "hexnote: x.bin: why"},
      {"my file.bin", "hexnote: my file.bin: why"},
      {"", "hexnote: \"\": why"},
      {"   ", "hexnote: \"   \": why"},
      {" x.bin", "hexnote: \" x.bin\": why"},
      {"x.bin ", "hexnote: \"x.bin \": why"},
      {"x.bin\xC2\xA0", "hexnote: \"x.bin\xC2\xA0\": why"},
      {"\xE3\x80\x80", "hexnote: \"\xE3\x80\x80\": why"},
      // A tab is shown escaped, so it shows.
      {"\tx", "hexnote: \\x09x: why"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(message_line(Status::error(row.what, "why")), row.line);
    EXPECT_EQ(message_line(Status::warning(row.what, "why")), row.line);
  }
  // Cut after 200 characters, a name of blanks still shows its quotation marks.
  EXPECT_EQ(message_line(Status::error(std::string(300, ' '), "why")),
            "hexnote: \"" + std::string(200, ' ') + "...\": why");
}

TEST(UsageHints, AMissingNameLikeAnOptionPointsToTheHelp) {
  const std::string missing = std::strerror(ENOENT);
  const struct {
    int argument_count;
    const char* text;
    std::string reason;
  } rows[] = {
      {1, "-x", missing + " (try 'hexnote --help')"},
      {1, "--verison", missing + " (try 'hexnote --help')"},
      {2, "-v x", missing + " (2 arguments joined into one name; try 'hexnote --help')"},
      {2, "a b", missing + " (2 arguments joined into one name)"},
      {1, "a-b", missing},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const Status status =
        with_joined_arguments_hint(Status::error(row.text, missing, ErrorKind::kNotFound), row.argument_count, row.text);
    EXPECT_EQ(status.reason(), row.reason);
  }
  // Only a missing name: another failure, or another name, has its own cause.
  EXPECT_EQ(with_joined_arguments_hint(Status::error("-x", "Is a directory"), 1, "-x").reason(), "Is a directory");
  EXPECT_EQ(with_joined_arguments_hint(Status::error("jputhexdump.txt", missing, ErrorKind::kNotFound), 1, "-x").reason(),
            missing);
}

}  // namespace
}  // namespace hexnote
