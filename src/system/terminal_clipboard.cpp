#include "system/clipboard.h"

namespace hexnote {

Status terminal_clipboard(const std::string& why_no_other, std::unique_ptr<Clipboard>& clipboard) {
  // The terminal's own clipboard (its escape sequences) is not written by
  // this version: without a clipboard program there is nothing to reach.
  clipboard.reset();
  return Status::error(kClipboardName, why_no_other);
}

}  // namespace hexnote
