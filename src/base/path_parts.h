// The parts of a relative name between its folder separators. Both "/" and
// "\" separate here: a name is judged before any system takes it apart.
#ifndef HEXNOTE_BASE_PATH_PARTS_H_
#define HEXNOTE_BASE_PATH_PARTS_H_

#include <string_view>
#include <vector>

namespace hexnote {

// Whether `c` separates folders in a name: "/" or "\".
constexpr bool is_folder_separator(char c) { return c == '/' || c == '\\'; }

// The parts of `name` from first to last, as views into it; separators that
// follow each other, or stand at either end, give empty parts ("a/" is "a"
// and ""; "" is one empty part).
std::vector<std::string_view> path_parts(std::string_view name);

// The part of `name` after its last separator (all of it when it has none).
std::string_view last_path_part(std::string_view name);

}  // namespace hexnote

#endif  // HEXNOTE_BASE_PATH_PARTS_H_
