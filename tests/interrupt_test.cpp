/*
 * Checks, by reading the signal mask, that nested deferrals hold SIGINT and SIGTERM back until the
 * outermost one ends.
 */
#include "system/interrupt.h"

#include <signal.h>

#include <gtest/gtest.h>

namespace hexnote {
namespace {

bool interrupts_held_back() {
  sigset_t current;
  sigemptyset(&current);
  // With no new set given, the call changes nothing and just reads the mask.
  sigprocmask(SIG_BLOCK, nullptr, &current);
  return sigismember(&current, SIGINT) == 1 && sigismember(&current, SIGTERM) == 1;
}

TEST(Interrupts, DeferralsNestAndOnlyTheOutermostLetsThemThrough) {
  ASSERT_FALSE(interrupts_held_back());
  {
    const DeferredInterrupts outer;
    EXPECT_TRUE(interrupts_held_back());
    { const DeferredInterrupts inner; }
    EXPECT_TRUE(interrupts_held_back()) << "the inner deferral ending let interrupts through";
  }
  EXPECT_FALSE(interrupts_held_back());
}

}  // namespace
}  // namespace hexnote
