/*
 * Computes SHA-256 through CNG, with two handles kept between calls: the algorithm provider,
 * opened once and reused, and a hash object, made anew for each digest. The constructor and
 * finish() both go through start(), so add() finds a hash object ready unless failure_ is set.
 * Each public call checks failure_ before it touches the handles.
 */
#include <windows.h>
#include <bcrypt.h>

#include "system/sha256.h"

namespace hexnote {
namespace {

Status library_failure(const char* step, NTSTATUS code) {
  char hex[16];
  wsprintfA(hex, "0x%08lX", static_cast<unsigned long>(code));
  return Status::error("SHA-256", std::string("the system's cryptography (CNG) could not ") + step + " (" + hex + ")");
}

// An NTSTATUS is signed, with its top bit set for warnings and errors: 0xC0000001 is negative and
// fails, 0 passes.
bool succeeded(NTSTATUS code) { return code >= 0; }

}  // namespace

Sha256::Sha256() { failure_ = start(); }

Sha256::~Sha256() {
  // The hash object goes before the provider it was made from.
  if (handle_ != nullptr) BCryptDestroyHash(static_cast<BCRYPT_HASH_HANDLE>(handle_));
  if (state_ != nullptr) BCryptCloseAlgorithmProvider(static_cast<BCRYPT_ALG_HANDLE>(state_), 0);
}

Status Sha256::start() {
  if (state_ == nullptr) {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    const NTSTATUS opened = BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
    if (!succeeded(opened)) return library_failure("open SHA-256", opened);
    state_ = algorithm;
  }
  // A hash object takes no more data once BCryptFinishHash has run on it, so the old one is
  // replaced.
  if (handle_ != nullptr) {
    BCryptDestroyHash(static_cast<BCRYPT_HASH_HANDLE>(handle_));
    handle_ = nullptr;
  }
  // The object's memory is CNG's own (Windows 7 and later).
  BCRYPT_HASH_HANDLE hash = nullptr;
  const NTSTATUS created = BCryptCreateHash(static_cast<BCRYPT_ALG_HANDLE>(state_), &hash, nullptr, 0, nullptr, 0, 0);
  if (!succeeded(created)) return library_failure("start a digest", created);
  handle_ = hash;
  return {};
}

Status Sha256::add(std::string_view bytes) {
  if (!failure_.ok()) return failure_;
  // BCryptHashData takes a ULONG count: pieces of at most 1 GiB.
  constexpr std::size_t kMaxPiece = std::size_t{1} << 30;
  while (!bytes.empty()) {
    const std::size_t count = bytes.size() < kMaxPiece ? bytes.size() : kMaxPiece;
    // CNG's parameter is not const, but the input is only read.
    auto* const data = reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data()));
    const NTSTATUS hashed = BCryptHashData(static_cast<BCRYPT_HASH_HANDLE>(handle_), data, static_cast<ULONG>(count), 0);
    if (!succeeded(hashed)) {
      failure_ = library_failure("digest", hashed);
      return failure_;
    }
    bytes.remove_prefix(count);
  }
  return {};
}

Status Sha256::finish(Digest& digest) {
  if (!failure_.ok()) return failure_;
  const NTSTATUS finished = BCryptFinishHash(static_cast<BCRYPT_HASH_HANDLE>(handle_), digest.data(),
                                             static_cast<ULONG>(digest.size()), 0);
  if (!succeeded(finished)) {
    failure_ = library_failure("end a digest", finished);
    return failure_;
  }
  // The digest is already filled in here; a failure to begin the next one is still returned, and
  // kept for later calls.
  failure_ = start();
  return failure_;
}

}  // namespace hexnote
