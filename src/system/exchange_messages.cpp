#include "system/exchange_messages.h"

namespace hexnote {

std::string another_run_reason(const std::string& exchange_name) {
  return "another hexnote run is using " + exchange_name + " in this folder";
}

}  // namespace hexnote
