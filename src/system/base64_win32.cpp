/*
 * Encodes with two CryptBinaryToStringA calls, the first to learn the size and the second to fill
 * the buffer.
 */
#include <windows.h>
#include <wincrypt.h>

#include <limits>

#include "system/base64.h"
#include "system/os_error.h"

namespace hexnote {

Status encode_base64(std::string_view bytes, std::string& encoded) {
  encoded.clear();
  if (bytes.empty()) return {};
  // Keeps the encoded size, a third larger, and its terminating zero within a DWORD.
  if (bytes.size() > std::numeric_limits<DWORD>::max() / 4 * 3 - 3) {
    return Status::error("base64", "the text is too long to encode");
  }
  const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
  DWORD size = 0;
  if (!CryptBinaryToStringA(data, static_cast<DWORD>(bytes.size()), flags, nullptr, &size)) {
    return last_os_error("base64");
  }
  // The size asked for counts the terminating zero.
  encoded.assign(size, '\0');
  if (!CryptBinaryToStringA(data, static_cast<DWORD>(bytes.size()), flags, encoded.data(), &size)) {
    return last_os_error("base64");
  }
  // The second call sets size to the length without the terminating zero; base64 text holds no
  // zero bytes, so the loop below cannot cut any of it.
  encoded.resize(size);
  while (!encoded.empty() && encoded.back() == '\0') encoded.pop_back();
  return {};
}

}  // namespace hexnote
