/*
 * Splits an exchange name into folder and file name, and puts the folder back before the hidden
 * name, so each result lies beside the exchange file.
 */
#include "system/exchange_names.h"

#include "system/folder_names.h"

namespace hexnote {

std::string private_folder_of(const std::string& exchange_name) {
  const std::string_view folder = folder_of(exchange_name);
  return std::string(folder) + hidden_beside(exchange_name.substr(folder.size()), kPrivateFolderSuffix);
}

std::string lock_name_of(const std::string& exchange_name) {
  // `folder` has to end with its separator: nothing is added between the parts.
  const std::string_view folder = folder_of(exchange_name);
  return std::string(folder) + hidden_beside(exchange_name.substr(folder.size()), kLockSuffix);
}

ScratchNames scratch_names_of(const std::string& exchange_name) {
  const std::string_view folder = folder_of(exchange_name);
  const std::string_view exchange = std::string_view(exchange_name).substr(folder.size());
  // The order matters: the braces fill ScratchNames by position.
  return {std::string(folder) + hidden_beside(exchange, kPartialSuffix),
          std::string(folder) + hidden_beside(exchange, kBackupSuffix)};
}

}  // namespace hexnote
