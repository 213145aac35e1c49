// libcrypto's SHA-256 functions of its own rather than its EVP interface:
// the same code, in the processor's SHA instructions where it has them,
// without the providers EVP starts. Measured with /usr/bin/time on the
// static build: a put run of 1000 bytes peaked at 3880 KiB with EVP, of
// which its start took about 2.3 MiB, against 600 KiB in all for a program
// that digests with these; hashing 256 MiB takes as long either way.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

#include <new>

#include "system/sha256.h"

namespace hexnote {
namespace {

SHA256_CTX* context(void* state) { return static_cast<SHA256_CTX*>(state); }

Status library_failure(const char* step) {
  return Status::error("SHA-256", std::string("the crypto library could not ") + step);
}

}  // namespace

Sha256::Sha256() : state_(new SHA256_CTX) { failure_ = start(); }

Sha256::~Sha256() { delete context(state_); }

Status Sha256::start() {
  if (SHA256_Init(context(state_)) != 1) return library_failure("start a digest");
  return {};
}

Status Sha256::add(std::string_view bytes) {
  if (!failure_.ok()) return failure_;
  if (bytes.empty()) return {};
  if (SHA256_Update(context(state_), bytes.data(), bytes.size()) != 1) failure_ = library_failure("digest");
  return failure_;
}

Status Sha256::finish(Digest& digest) {
  if (!failure_.ok()) return failure_;
  static_assert(sizeof(Digest) == SHA256_DIGEST_LENGTH);
  if (SHA256_Final(digest.data(), context(state_)) != 1) {
    failure_ = library_failure("end a digest");
    return failure_;
  }
  failure_ = start();
  return failure_;
}

}  // namespace hexnote
