/*
 * Turns the refusals of the name rules, texts that are empty when a name passes, into a Status,
 * and adds checks that ask the disk. Put mode takes two steps around the opening of its source:
 * the name as given, then the name as the disk spells it. Get mode takes one, from the Begin
 * line's bytes to a checked name.
 */
#include "app/run_name_rules.h"

#include "app/printable.h"
#include "base/name_rules.h"
#include "system/exchange_names.h"
#include "system/file_entries.h"
#include "system/name_from_text.h"
#include "system/names_on_disk.h"

namespace hexnote {
namespace {

Status refused(const std::string& what, std::string_view refusal) {
  return Status::error(what, "refused: " + std::string(refusal));
}

}  // namespace

Status put_name_before_opening(const std::string& path, std::string_view name) {
  if (const std::string_view refusal = refusal_before_lookup(name, kThisPlatform); !refusal.empty()) {
    return refused(path, refusal);
  }
  return {};
}

Status put_carried_name(const std::string& path, std::string_view name, std::string& carried) {
  // The receiving side may tell case apart, and knows no short aliases.
  carried = respelled(name, path, spelled_last_part);
  // Checked after the respelling, as this spelling can differ from the one that passed before
  // opening.
  if (const std::string refusal = refusal_of_name_to_carry(carried, kThisPlatform); !refusal.empty()) {
    return refused(path, refusal);
  }
  return {};
}

Status get_target_name(std::string_view bytes, std::string& name) {
  const NameFromText read = name_from_text(bytes);
  // Set before the checks, so a refused name reaches the caller too.
  name = read.name;
  if (const std::string refusal = refusal_of_name_to_rebuild(name, kThisPlatform); !refusal.empty()) {
    return refused(name.empty() ? kGetExchangeFile : name, refusal);
  }
  // Another name of the same file, such as a link to it.
  for (const char* exchange : {kGetExchangeFile, kPutExchangeFile}) {
    // At its name beside the lock, or where a run keeps it now.
    if (names_same_file(name, exchange) || names_same_file(name, private_folder_of(exchange) + "/" + exchange)) {
      return refused(name, "this is a link to an exchange file of hexnote's");
    }
    if (names_same_file(name, lock_name_of(exchange))) {
      return refused(name, "this is a link to the lock of an exchange file of hexnote's");
    }
  }
  if (const std::string refusal = refusal_of_other_spelling(name); !refusal.empty()) return refused(name, refusal);
  // Comes last, because returning the warning earlier would skip a refusal. The raw bytes are
  // shown escaped, a lone E9 as \xE9.
  if (!read.code_page.empty()) {
    return Status::warning(name, "the name in the text was not UTF-8: it was read as " + std::string(read.code_page) +
                                     " (the bytes " + printable(bytes) + ")");
  }
  return {};
}

}  // namespace hexnote
