// The Windows clipboard, through its API with a message-only window as the
// owner, in CF_UNICODETEXT alone (the system makes the other text formats
// from it). The clipboard takes its text as one block of global memory:
// a put builds that block as the text comes, and a get reads the block the
// clipboard holds; that memory is the system's, beside hexnote's buffers.
// A run that waits for the clipboard to change makes the same window a
// clipboard listener, told of each change.
#include <windows.h>

#include <chrono>
#include <cstring>
#include <memory>

#include "system/clipboard.h"
#include "system/os_error.h"
#include "system/sha256.h"
#include "system/wide_win32.h"

namespace hexnote {
namespace {

// Another program may hold the clipboard open for a moment (a clipboard
// manager reading what was put there): tried this long before giving up.
// The pause between two attempts starts short and doubles up to the
// longest: the other side of a file moved in parts holds it only while it
// reads back what it put there (under wine a part of 32 KiB then moved in
// 12 ms, against 60 to 110 ms with pauses of 50 ms).
constexpr auto kOpenAttemptsFor = std::chrono::seconds(5);
constexpr auto kFirstOpenAttemptPause = std::chrono::milliseconds(2);
constexpr auto kLongestOpenAttemptPause = std::chrono::milliseconds(50);

// The formats that keep a text out of the clipboard history and off the
// cloud clipboard, and tell monitoring programs to leave it alone: the
// text may be a confidential file.
constexpr const wchar_t* kPrivacyFormats[] = {L"ExcludeClipboardContentFromMonitorProcessing",
                                              L"CanIncludeInClipboardHistory", L"CanUploadToCloudClipboard"};

// Waits `pause` while answering what other programs send this thread's
// window: one that empties the clipboard this window owns waits, holding
// the clipboard open, until its WM_DESTROYCLIPBOARD is answered (wine gives
// up after 5 seconds). Messages posted to the window stay in its queue.
void pause_answering_sent_messages(std::chrono::milliseconds pause) {
  const auto until = std::chrono::steady_clock::now() + pause;
  for (;;) {
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left.count()), QS_SENDMESSAGE, 0);
  }
}

// The name of the program whose window `window` is, with its process id;
// "another program" when it cannot be told.
std::string program_of(HWND window) {
  DWORD process_id = 0;
  if (window == nullptr || GetWindowThreadProcessId(window, &process_id) == 0) return "another program";
  std::string named = "process " + std::to_string(process_id);
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id);
  if (process == nullptr) return named;
  wchar_t path[MAX_PATH * 4];
  DWORD length = sizeof path / sizeof path[0];
  const bool got = QueryFullProcessImageNameW(process, 0, path, &length) != 0;
  CloseHandle(process);
  if (!got) return named;
  std::wstring_view image(path, length);
  image = image.substr(image.find_last_of(L"\\/") + 1);
  return utf8_of_wide(image) + " (" + named + ")";
}

// A block of global memory that grows as UTF-16 text is added to it.
class GlobalText {
 public:
  GlobalText() = default;
  GlobalText(const GlobalText&) = delete;
  GlobalText& operator=(const GlobalText&) = delete;
  ~GlobalText() {
    if (memory_ != nullptr) GlobalFree(memory_);
  }

  // Adds the UTF-8 `bytes`; a sequence cut between two calls is kept for
  // the next.
  Status add(std::string_view bytes) {
    while (!bytes.empty()) {
      // Whole sequences only: up to the last lead byte that has all its
      // continuation bytes, taking in what was left over last time.
      pending_.append(bytes.substr(0, std::min<std::size_t>(bytes.size(), kStep)));
      bytes.remove_prefix(std::min<std::size_t>(bytes.size(), kStep));
      std::size_t whole = pending_.size();
      for (std::size_t back = 1; back <= 3 && back <= pending_.size(); ++back) {
        const unsigned char c = static_cast<unsigned char>(pending_[pending_.size() - back]);
        if ((c & 0xC0) == 0x80) continue;
        const std::size_t needs = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (needs > back) whole = pending_.size() - back;
        break;
      }
      if (Status status = add_whole(std::string_view(pending_).substr(0, whole)); !status.ok()) return status;
      pending_.erase(0, whole);
    }
    return {};
  }

  // Ends the text with what is left over and the terminating NUL, which
  // ends the block too, and gives the digest of its UTF-16 bytes before the
  // NUL.
  Status finish(Sha256::Digest& digest) {
    if (Status status = add_whole(pending_); !status.ok()) return status;
    pending_.clear();
    if (Status status = reserve(1); !status.ok()) return status;
    wchar_t* text = static_cast<wchar_t*>(GlobalLock(memory_));
    if (text == nullptr) return last_os_error(kClipboardName);
    text[used_] = L'\0';
    Sha256 sha256;
    Status status = sha256.add({reinterpret_cast<const char*>(text), used_ * sizeof(wchar_t)});
    GlobalUnlock(memory_);
    if (status.ok()) status = sha256.finish(digest);
    if (!status.ok()) return status;
    // The block ends with the NUL: a reader may take all of the block as
    // the text (wine hands it all to the X display), and what lay beyond
    // is whatever the heap held, an earlier part's text among it.
    const HGLOBAL fitted = GlobalReAlloc(memory_, (used_ + 1) * sizeof(wchar_t), GMEM_MOVEABLE);
    if (fitted == nullptr) return last_os_error(kClipboardName);
    memory_ = fitted;
    capacity_ = used_ + 1;
    return {};
  }

  // Hands the block over, to the clipboard that takes it.
  HGLOBAL release() {
    const HGLOBAL memory = memory_;
    memory_ = nullptr;
    return memory;
  }

 private:
  static constexpr std::size_t kStep = 64 * 1024;

  Status reserve(std::size_t more) {
    if (used_ + more <= capacity_) return {};
    std::size_t capacity = capacity_ == 0 ? kStep : capacity_;
    while (capacity < used_ + more) capacity *= 2;
    const SIZE_T bytes = capacity * sizeof(wchar_t);
    const HGLOBAL grown = memory_ == nullptr ? GlobalAlloc(GMEM_MOVEABLE, bytes)
                                             : GlobalReAlloc(memory_, bytes, GMEM_MOVEABLE);
    if (grown == nullptr) return last_os_error(kClipboardName);
    memory_ = grown;
    capacity_ = capacity;
    return {};
  }

  Status add_whole(std::string_view utf8) {
    if (utf8.empty()) return {};
    // At most one UTF-16 unit a byte.
    if (Status status = reserve(utf8.size()); !status.ok()) return status;
    wchar_t* text = static_cast<wchar_t*>(GlobalLock(memory_));
    if (text == nullptr) return last_os_error(kClipboardName);
    const int made = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text + used_,
                                         static_cast<int>(capacity_ - used_));
    GlobalUnlock(memory_);
    if (made <= 0) return last_os_error(kClipboardName);
    used_ += static_cast<std::size_t>(made);
    return {};
  }

  HGLOBAL memory_ = nullptr;
  std::size_t capacity_ = 0;  // in UTF-16 units
  std::size_t used_ = 0;
  std::string pending_;  // UTF-8 bytes not yet turned into UTF-16
};

class WindowsClipboard;

// The clipboard's text as it is read: a byte-order mark, then its UTF-16
// bytes up to the terminating NUL, straight from the clipboard's memory,
// which stays open meanwhile.
struct TextBeingRead {
  WindowsClipboard* clipboard = nullptr;
  HGLOBAL memory = nullptr;
  const char* bytes = nullptr;
  std::size_t size = 0;
  std::size_t at = 0;
  ~TextBeingRead();
};

class WindowsClipboard final : public Clipboard {
 public:
  WindowsClipboard() {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = DefWindowProcW;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"hexnote clipboard owner";
    RegisterClassExW(&type);
    window_ = CreateWindowExW(0, type.lpszClassName, L"hexnote", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              type.hInstance, nullptr);
  }
  ~WindowsClipboard() override {
    if (open_count_ > 0) CloseClipboard();
    if (listening_) RemoveClipboardFormatListener(window_);
    if (window_ != nullptr) DestroyWindow(window_);
  }

  Status reachable() const {
    if (window_ == nullptr) return last_os_error(kClipboardName);
    return {};
  }

  Status open_for_writing(OutputFile& text) override {
    auto built = std::make_shared<GlobalText>();
    text.write_to([built](std::string_view bytes) { return built->add(bytes); },
                  [this, built](bool complete) { return complete ? put(*built) : Status(); }, kClipboardName);
    return {};
  }

  Status open_for_reading(InputFile& text) override { return read_into(text, true); }

  // Makes `text` read the clipboard's text; with `seen`, as the text the
  // run has seen, which a wait for a change compares with.
  Status read_into(InputFile& text, bool seen) {
    auto reading = std::make_shared<TextBeingRead>();
    if (Status status = open(); !status.ok()) return status;
    reading->clipboard = this;
    HGLOBAL memory = GetClipboardData(CF_UNICODETEXT);
    // Taken after the owner has rendered a text it had only promised, which
    // changes no number, and while the clipboard is open, which no other
    // program can change meanwhile. A text that could not be had is no text
    // seen: another program's (under wine an X client's) may come late.
    const DWORD sequence = GetClipboardSequenceNumber();
    const void* locked = memory == nullptr ? nullptr : GlobalLock(memory);
    if (seen) {
      unread_ = locked == nullptr;
      if (!unread_) seen_sequence_ = sequence;
    }
    if (locked == nullptr) return Status::error(kClipboardName, "holds no text");
    reading->memory = memory;
    reading->bytes = static_cast<const char*>(locked);
    const std::size_t units = GlobalSize(memory) / sizeof(wchar_t);
    reading->size = wcsnlen(static_cast<const wchar_t*>(locked), units) * sizeof(wchar_t);
    text.read_from(
        [reading](char* buffer, std::size_t capacity, std::size_t& count) {
          // The mark says UTF-16 LE to the reader, as a file saved so has it.
          static constexpr char kMark[] = {'\xFF', '\xFE'};
          count = 0;
          while (count < capacity && reading->at < 2) buffer[count++] = kMark[reading->at++];
          const std::size_t from = reading->at - 2;
          const std::size_t taken = std::min(capacity - count, reading->size - from);
          std::memcpy(buffer + count, reading->bytes + from, taken);
          reading->at += taken;
          count += taken;
          return Status();
        },
        kClipboardName);
    return {};
  }

  // The window listens from the first wait on; a change is a clipboard
  // sequence number other than the one last read, which the system posts
  // WM_CLIPBOARDUPDATE for. Where the window cannot listen, or the number
  // cannot be had (a window station without access to it reads 0), the
  // wait is the whole of `limit`, and the clipboard is read again.
  bool wait_for_change(std::chrono::milliseconds limit) override {
    if (!listening_) listening_ = AddClipboardFormatListener(window_) != 0;
    // After a read that had no text, the clipboard is looked at again after
    // `limit`, changed or not.
    if (!listening_ || unread_ || GetClipboardSequenceNumber() == 0) return Clipboard::wait_for_change(limit);
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      if (GetClipboardSequenceNumber() != seen_sequence_) return true;
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      // Any message wakes it, the listener's among them; an interrupt ends
      // the process from a thread of its own.
      MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left.count()), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
  }

  // Opens the clipboard for this window, waiting while another program
  // holds it; nested opens share one.
  Status open() {
    if (open_count_ > 0) {
      ++open_count_;
      return {};
    }
    const auto given_up = std::chrono::steady_clock::now() + kOpenAttemptsFor;
    std::chrono::milliseconds pause = kFirstOpenAttemptPause;
    while (!OpenClipboard(window_)) {
      if (std::chrono::steady_clock::now() >= given_up) {
        return Status::error(kClipboardName, program_of(GetOpenClipboardWindow()) +
                                                 " holds it open; close that program, or try again when it is done");
      }
      pause_answering_sent_messages(pause);
      pause = std::min(pause * 2, kLongestOpenAttemptPause);
    }
    open_count_ = 1;
    return {};
  }

  void close() {
    if (open_count_ > 0 && --open_count_ == 0) CloseClipboard();
  }

 private:
  // Puts the finished text on the clipboard, marked private, and reads it
  // back to compare.
  Status put(GlobalText& built) {
    Sha256::Digest put_digest{};
    if (Status status = built.finish(put_digest); !status.ok()) return status;
    if (Status status = open(); !status.ok()) return status;
    Status status;
    if (!EmptyClipboard()) status = last_os_error(kClipboardName);
    if (status.ok()) {
      const HGLOBAL memory = built.release();
      if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) {
        status = last_os_error(kClipboardName);
        GlobalFree(memory);
      }
    }
    for (const wchar_t* name : kPrivacyFormats) {
      if (!status.ok()) break;
      const UINT format = RegisterClipboardFormatW(name);
      const HGLOBAL zero = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DWORD));
      if (format == 0 || zero == nullptr || SetClipboardData(format, zero) == nullptr) {
        status = last_os_error(kClipboardName);
        if (zero != nullptr) GlobalFree(zero);
      }
    }
    close();
    if (!status.ok()) return status;
    return compare_with(put_digest);
  }

  // Fails unless the clipboard's text is the one whose UTF-16 bytes have
  // `digest`: another program may have put its own there meanwhile, or
  // the system may not have kept all of it. What it reads is not taken as
  // seen: a text another program put there meanwhile is a change to wait
  // for.
  Status compare_with(const Sha256::Digest& digest) {
    InputFile text;
    if (Status status = read_into(text, false); !status.ok()) return status;
    Sha256 sha256;
    char piece[16 * 1024];
    bool mark = true;
    for (;;) {
      std::size_t got = 0;
      if (Status status = text.read(piece, sizeof piece, got); !status.ok()) return status;
      if (got == 0) break;
      const std::size_t skip = mark ? 2 : 0;
      mark = false;
      if (Status status = sha256.add({piece + skip, got - skip}); !status.ok()) return status;
    }
    Sha256::Digest found{};
    if (Status status = sha256.finish(found); !status.ok()) return status;
    if (found != digest) {
      return Status::error(kClipboardName, "does not hold the text just put there: another program changed it; "
                                           "run hexnote again");
    }
    return {};
  }

  HWND window_ = nullptr;
  int open_count_ = 0;
  bool listening_ = false;
  // The clipboard's sequence number when its text was last read, other
  // than to compare it with what was put.
  DWORD seen_sequence_ = 0;
  bool unread_ = false;  // the last read for the run had no text
};

TextBeingRead::~TextBeingRead() {
  if (memory != nullptr) GlobalUnlock(memory);
  if (clipboard != nullptr) clipboard->close();
}

// Whether the process's window station is the interactive one, whose
// clipboard is the desktop's; taken as so where it cannot be told.
bool on_interactive_station() {
  USEROBJECTFLAGS flags{};
  DWORD needed = 0;
  const HWINSTA station = GetProcessWindowStation();
  if (station == nullptr || !GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, &needed)) {
    return true;
  }
  return (flags.dwFlags & WSF_VISIBLE) != 0;
}

}  // namespace

Status system_clipboard(std::unique_ptr<Clipboard>& clipboard) {
  // A process of a window station that is not the interactive one (a
  // session over SSH, a service) has a clipboard of that station's own,
  // which no user sees: there the terminal is the one to reach.
  if (!on_interactive_station()) {
    return terminal_clipboard("this session's clipboard reaches no desktop (it runs in a window station of its own, "
                              "as over SSH)",
                              clipboard);
  }
  auto windows = std::make_unique<WindowsClipboard>();
  if (Status status = windows->reachable(); !status.ok()) return status;
  clipboard = std::move(windows);
  return {};
}

}  // namespace hexnote
