// The usage and the version line when standard output cannot take them.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

}  // namespace
}  // namespace hexnote
