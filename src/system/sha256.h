// The SHA-256 digest of a stream of bytes, the one sha256sum prints, from
// the platform's own library: libcrypto (OpenSSL) on Linux, which uses the
// processor's SHA instructions where it has them, and CNG on Windows.
#ifndef HEXNOTE_SYSTEM_SHA256_H_
#define HEXNOTE_SYSTEM_SHA256_H_

#include <array>
#include <string_view>

#include "system/status.h"

namespace hexnote {

// A digest in progress. Fails only when the library cannot start one or
// takes no more bytes, which on this platform means memory ran out or the
// library is broken; the failure then sticks to every later call.
class Sha256 {
 public:
  using Digest = std::array<unsigned char, 32>;

  Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  ~Sha256();

  // Adds `bytes` to what has been digested so far.
  Status add(std::string_view bytes);

  // The digest of all the bytes added; starts over with none.
  Status finish(Digest& digest);

 private:
  // Begins a new digest in the library's state.
  Status start();

  void* state_ = nullptr;   // the library's own
  [[maybe_unused]] void* handle_ = nullptr;  // CNG's hash object; unused elsewhere
  Status failure_;
};

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_SHA256_H_
