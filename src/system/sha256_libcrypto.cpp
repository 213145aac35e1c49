#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "system/sha256.h"

namespace hexnote {
namespace {

Status library_failure(const char* step) {
  return Status::error("SHA-256", std::string("the crypto library could not ") + step);
}

}  // namespace

Sha256::Sha256() {
  // Without the configuration file, which a digest does not need: reading
  // it would make every run depend on the system's OpenSSL settings.
  static const bool initialised = OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr) == 1;
  if (!initialised) {
    failure_ = library_failure("start");
    return;
  }
  failure_ = start();
}

Sha256::~Sha256() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(state_)); }

Status Sha256::start() {
  if (state_ == nullptr) state_ = EVP_MD_CTX_new();
  if (state_ == nullptr) return library_failure("start a digest");
  if (EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(state_), EVP_sha256(), nullptr) != 1) {
    return library_failure("start a digest");
  }
  return {};
}

Status Sha256::add(std::string_view bytes) {
  if (!failure_.ok()) return failure_;
  if (bytes.empty()) return {};
  if (EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(state_), bytes.data(), bytes.size()) != 1) {
    failure_ = library_failure("digest");
  }
  return failure_;
}

Status Sha256::finish(Digest& digest) {
  if (!failure_.ok()) return failure_;
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(state_), digest.data(), &size) != 1 || size != digest.size()) {
    failure_ = library_failure("end a digest");
    return failure_;
  }
  failure_ = start();
  return failure_;
}

}  // namespace hexnote
