#include "system/exchange_names.h"

#include "system/folder_names.h"

namespace hexnote {

std::string_view refusal_of_own_name(std::string_view name, NameRules rules) {
  const std::string_view separators = rules == NameRules::kWindows ? "/\\" : "/";
  const std::size_t last = name.find_last_of(separators);
  const std::string_view part = last == std::string_view::npos ? name : name.substr(last + 1);
  for (const char* exchange : {kGetExchangeFile, kPutExchangeFile}) {
    if (same_name(part, exchange, rules)) return "this is an exchange file of hexnote's";
    if (same_name(part, lock_name_of(exchange), rules)) return "this is the lock of an exchange file of hexnote's";
    const ScratchNames scratch = scratch_names_of(exchange);
    if (same_name(part, scratch.partial, rules) || same_name(part, scratch.backup, rules)) {
      return "this is a working file of hexnote's";
    }
  }
  return {};
}

std::string lock_name_of(const std::string& exchange_name) {
  const std::string_view folder = folder_of(exchange_name);
  return std::string(folder) + "." + exchange_name.substr(folder.size()) + ".lock";
}

ScratchNames scratch_names_of(const std::string& exchange_name) {
  const std::string_view folder = folder_of(exchange_name);
  const std::string hidden = std::string(folder) + "." + exchange_name.substr(folder.size());
  return {hidden + ".part", hidden + ".old"};
}

}  // namespace hexnote
