// The operator's tags: item numbers tagged in a list, in the order tagged,
// and the names of the tagged files that the file operations keep.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Items are numbered 1 to 32,767 (a list's count is 16-bit); every one of
// them can be tagged.
constexpr int16_t tag_max = 32767;
constexpr int tagged_name_size = 13;

// The padded names of the tagged files, in tagging order, as the file
// operations last filled them in; emptied with the tags.
extern std::vector<std::string> tagged_names;

// No item tagged, no tagged name.
void clear_tags();
// 1 when item is tagged, else 0.
int16_t is_tagged(int16_t item);
// Removes item from the tags; the items behind it keep their order.
void untag(int16_t item);
// Appends item behind the last tag; 0 (and nothing changes) when it is
// already tagged or not an item number (1 to tag_max), else 1.
int16_t append_tag(int16_t item);
// Number of tagged items.
int16_t tag_count();
// The tagged items in the order they were tagged; valid until the tags change.
std::span<const int16_t> tagged_items();
