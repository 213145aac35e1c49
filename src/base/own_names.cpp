#include "base/own_names.h"

#include "base/path_parts.h"

namespace hexnote {

std::string hidden_beside(std::string_view exchange, std::string_view suffix) {
  std::string name = ".";
  name.append(exchange).append(suffix);
  return name;
}

std::string_view refusal_of_own_name(std::string_view name, NameRules rules) {
  // By POSIX rules a backslash is a letter.
  const std::string_view separators = rules == NameRules::kWindows ? "/\\" : "/";
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t found = name.find_first_of(separators, start);
    const std::size_t end = found == std::string_view::npos ? name.size() : found;
    for (const char* exchange : {kGetExchangeFile, kPutExchangeFile}) {
      if (same_name(name.substr(start, end - start), hidden_beside(exchange, kPrivateFolderSuffix), rules)) {
        return "this is in a working folder of hexnote's";
      }
    }
    start = end + 1;
  }
  const std::size_t last = name.find_last_of(separators);
  const std::string_view part = last == std::string_view::npos ? name : name.substr(last + 1);
  for (const char* exchange : {kGetExchangeFile, kPutExchangeFile}) {
    if (same_name(part, exchange, rules)) return "this is an exchange file of hexnote's";
    if (same_name(part, hidden_beside(exchange, kLockSuffix), rules)) {
      return "this is the lock of an exchange file of hexnote's";
    }
    for (const std::string_view suffix : {kPartialSuffix, kBackupSuffix}) {
      if (same_name(part, hidden_beside(exchange, suffix), rules)) return "this is a working file of hexnote's";
    }
  }
  // On Windows a short alias reaches the file of the long name, also one
  // that a run makes only later, such as its partial file.
  if (rules == NameRules::kWindows) {
    for (const char* exchange : {kGetExchangeFile, kPutExchangeFile}) {
      for (const std::string& own : {std::string(exchange), hidden_beside(exchange, kLockSuffix),
                                     hidden_beside(exchange, kPartialSuffix), hidden_beside(exchange, kBackupSuffix),
                                     hidden_beside(exchange, kPrivateFolderSuffix)}) {
        if (may_be_short_alias_of(part, own)) return "this may be the short alias of a file of hexnote's own";
      }
    }
  }
  return {};
}

}  // namespace hexnote
