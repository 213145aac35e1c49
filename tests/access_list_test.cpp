// The access list bytes a new file gets from its folder's default list.
#include "system/access_list.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace hexnote {
namespace {

// The stored form of `entries`, each a tag and its permissions, with the
// ID 1234 for named users and groups.
std::string list_of(const std::vector<std::pair<unsigned, unsigned>>& entries) {
  // The length is given because the literal holds zero bytes; without it the string would end
  // after the first byte.
  std::string list("\x02\x00\x00\x00", 4);
  for (const auto& [tag, permissions] : entries) {
    // Entries that name nobody carry an ID of all ones; 1234 is stored as D2 04 00 00.
    const unsigned id = tag == 0x02 || tag == 0x08 ? 1234 : 0xFFFFFFFF;
    // Each number goes in with its low byte first. Only the low byte of the permissions is kept,
    // so they must stay below 256.
    const char entry[8] = {static_cast<char>(tag),         static_cast<char>(tag >> 8),
                           static_cast<char>(permissions), 0,
                           static_cast<char>(id),          static_cast<char>(id >> 8),
                           static_cast<char>(id >> 16),    static_cast<char>(id >> 24)};
    list.append(entry, sizeof entry);
  }
  return list;
}

constexpr unsigned kNamedUser = 0x02;

// In the first row the mode's group bits go to the mask, 7 & 6 = 6, while the named user's 7 and
// the group's 5 stay; others become 5 & 6 = 4. With no mask, 0640 cuts the group entry itself, 7 &
// 4 = 4.
TEST(AccessList, ANewFileGetsTheDefaultLimitedByItsMode) {
  const struct {
    const char* what;
    std::vector<std::pair<unsigned, unsigned>> defaults;
    unsigned mode;
    std::vector<std::pair<unsigned, unsigned>> expected;
  } rows[] = {
      {"a mask limits the named entries",
       {{kOwnerEntry, 7}, {kNamedUser, 7}, {kGroupEntry, 5}, {kMaskEntry, 7}, {kOtherEntry, 5}},
       0666,
       {{kOwnerEntry, 6}, {kNamedUser, 7}, {kGroupEntry, 5}, {kMaskEntry, 6}, {kOtherEntry, 4}}},
      {"without a mask the group is limited",
       {{kOwnerEntry, 7}, {kGroupEntry, 7}, {kOtherEntry, 7}},
       0640,
       {{kOwnerEntry, 6}, {kGroupEntry, 4}, {kOtherEntry, 0}}},
      {"the mode never widens an entry",
       {{kOwnerEntry, 4}, {kGroupEntry, 0}, {kMaskEntry, 1}, {kOtherEntry, 0}},
       0777,
       {{kOwnerEntry, 4}, {kGroupEntry, 0}, {kMaskEntry, 1}, {kOtherEntry, 0}}},
  };
  for (const auto& row : rows) {
    // Whole lists are compared, so a changed order, ID or header fails too.
    EXPECT_EQ(list_for_new_file(list_of(row.defaults), row.mode), list_of(row.expected)) << row.what;
  }
}

TEST(AccessList, EntriesAreFoundByTheirTag) {
  const std::string list = list_of({{kOwnerEntry, 6}, {kNamedUser, 3}, {kGroupEntry, 4}});
  EXPECT_EQ(permissions_of_entry(list, kOwnerEntry), 6);
  EXPECT_EQ(permissions_of_entry(list, kNamedUser), 3);
  // -1 tells a missing entry from one that is there with permissions 0.
  EXPECT_EQ(permissions_of_entry(list, kMaskEntry), -1);
  // The second argument is a byte offset: the header plus one entry is where the second entry
  // starts.
  EXPECT_EQ(entry_tag(list, kListHeader + kListEntry), kNamedUser);
  // A cut-short entry is not read.
  EXPECT_EQ(permissions_of_entry(list.substr(0, list.size() - 1), kGroupEntry), -1);
}

TEST(AccessList, AGroupThatWasNotKeptGetsNoMoreThanOthers) {
  const std::string list = list_of({{kOwnerEntry, 6}, {kNamedUser, 7}, {kGroupEntry, 6}, {kMaskEntry, 7}, {kOtherEntry, 4}});
  // Only the group's own entry drops, 6 to 4; the mask and the named user keep their 7.
  EXPECT_EQ(with_group_limited(list, 4),
            list_of({{kOwnerEntry, 6}, {kNamedUser, 7}, {kGroupEntry, 4}, {kMaskEntry, 7}, {kOtherEntry, 4}}));
  // The mode's group bits show what both the group and the mask allow.
  EXPECT_EQ(group_bits_for(list), 6u);
  // 7 & 5 = 5. Without a mask the group's 3 stands alone, and without a group entry the result is
  // 0.
  EXPECT_EQ(group_bits_for(list_of({{kGroupEntry, 7}, {kMaskEntry, 5}})), 5u);
  EXPECT_EQ(group_bits_for(list_of({{kGroupEntry, 3}})), 3u);
  EXPECT_EQ(group_bits_for(list_of({{kOwnerEntry, 7}})), 0u);
}

}  // namespace
}  // namespace hexnote
