/*
 * Encodes in one EVP_EncodeBlock call into a buffer sized beforehand, then trims it to the length
 * reported.
 */
#include <openssl/evp.h>

#include <limits>

#include "base/terminal_sequences.h"
#include "system/base64.h"

namespace hexnote {

Status encode_base64(std::string_view bytes, std::string& encoded) {
  // The call takes and returns int: at this limit, 1610612730 bytes become 2147483640 characters,
  // which still fits.
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() / 4 * 3 - 3)) {
    return Status::error("base64", "the text is too long to encode");
  }
  // EVP_EncodeBlock writes the terminating zero after the encoding.
  encoded.assign(base64_size(bytes.size()) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                      reinterpret_cast<const unsigned char*>(bytes.data()),
                                      static_cast<int>(bytes.size()));
  if (written < 0) return Status::error("base64", "the crypto library could not encode the text");
  // The returned length leaves out the terminating zero, so this drops it.
  encoded.resize(static_cast<std::size_t>(written));
  return {};
}

}  // namespace hexnote
