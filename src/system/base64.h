// Base64 (RFC 4648, with padding, no line ends) from the platform's
// library: OpenSSL's libcrypto on Linux, CryptoAPI on Windows.
#ifndef HEXNOTE_SYSTEM_BASE64_H_
#define HEXNOTE_SYSTEM_BASE64_H_

#include <string>
#include <string_view>

#include "system/status.h"

namespace hexnote {

// Sets `encoded` to the base64 form of `bytes`. Fails only when the
// library does.
Status encode_base64(std::string_view bytes, std::string& encoded);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_BASE64_H_
