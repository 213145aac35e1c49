#include "system/interrupt.h"

#include <atomic>
#include <cstring>

#include "base/name_rules.h"

namespace hexnote {
namespace {

// Names live in fixed buffers rather than on the heap: a handler may run at
// any moment, in a signal on POSIX and on a thread of its own on Windows,
// and must never meet a name being freed. The longest name a run registers
// is a target name with a short temporary name after its folder.
constexpr std::size_t kMaxRegisteredName = kLongestFileName + 64;

struct Slot {
  std::atomic<bool> in_use{false};
  char name[kMaxRegisteredName + 1];
};
Slot slots[RemovedOnInterrupt::kMaxFiles];

}  // namespace

RemovedOnInterrupt::RemovedOnInterrupt(const std::string& name) {
  if (name.size() > kMaxRegisteredName) return;
  for (std::size_t i = 0; i < RemovedOnInterrupt::kMaxFiles; ++i) {
    Slot& slot = slots[i];
    if (slot.in_use.load(std::memory_order_acquire)) continue;
    std::memcpy(slot.name, name.c_str(), name.size() + 1);
    slot.in_use.store(true, std::memory_order_release);
    slot_ = static_cast<int>(i);
    return;
  }
}

RemovedOnInterrupt::~RemovedOnInterrupt() {
  if (slot_ >= 0) slots[slot_].in_use.store(false, std::memory_order_release);
}

namespace {

std::atomic<std::intptr_t> registered_editor{-1};
std::atomic<int> registered_terminal{-1};
std::atomic<bool> folder_in_use{false};
char folder_name[kMaxRegisteredName + 1];

}  // namespace

EndedOnInterrupt::EndedOnInterrupt(std::intptr_t editor, int terminal) {
  registered_terminal.store(terminal, std::memory_order_release);
  registered_editor.store(editor, std::memory_order_release);
}

EndedOnInterrupt::~EndedOnInterrupt() {
  registered_editor.store(-1, std::memory_order_release);
  registered_terminal.store(-1, std::memory_order_release);
}

std::intptr_t editor_ended_on_interrupt() { return registered_editor.load(std::memory_order_acquire); }

int terminal_taken_back_on_interrupt() { return registered_terminal.load(std::memory_order_acquire); }

namespace {
std::atomic<TerminalRestore> registered_restore{nullptr};
}  // namespace

TerminalRestoredOnInterrupt::TerminalRestoredOnInterrupt(TerminalRestore restore) {
  registered_restore.store(restore, std::memory_order_release);
}

TerminalRestoredOnInterrupt::~TerminalRestoredOnInterrupt() {
  registered_restore.store(nullptr, std::memory_order_release);
}

TerminalRestore terminal_restored_on_interrupt() { return registered_restore.load(std::memory_order_acquire); }

FolderRemovedOnInterrupt::FolderRemovedOnInterrupt(const std::string& name) {
  if (name.size() > kMaxRegisteredName || folder_in_use.load(std::memory_order_acquire)) return;
  std::memcpy(folder_name, name.c_str(), name.size() + 1);
  folder_in_use.store(true, std::memory_order_release);
}

FolderRemovedOnInterrupt::~FolderRemovedOnInterrupt() { folder_in_use.store(false, std::memory_order_release); }

const char* folder_removed_on_interrupt() {
  return folder_in_use.load(std::memory_order_acquire) ? folder_name : nullptr;
}

namespace {

// How many DeferredInterrupts live: only the outermost holds back and lets
// through, so that an inner one ending does not open the outer one's gap.
// Only the run's thread defers, so a plain count does.
int deferral_depth = 0;
// Whether the outermost one holds interrupts back. Where the system will
// not, they come as they would without one.
bool held_back = false;

}  // namespace

DeferredInterrupts::DeferredInterrupts() {
  if (deferral_depth++ == 0) held_back = hold_back_interrupts();
}

DeferredInterrupts::~DeferredInterrupts() {
  if (--deferral_depth == 0 && held_back) held_back = !let_interrupts_through();
}

void for_each_file_removed_on_interrupt(void (*remove)(const char* name)) {
  for (Slot& slot : slots) {
    if (slot.in_use.load(std::memory_order_acquire)) remove(slot.name);
  }
}

}  // namespace hexnote
