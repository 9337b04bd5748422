// The operator's tags: item numbers tagged in a list, in the order tagged,
// and the names of the tagged files that the file operations keep.
#pragma once

#include <cstdint>

constexpr int tag_slots = 51;
// At most this many numbers, so that a -1 always follows the last one.
constexpr int tag_max = tag_slots - 1;
constexpr int tagged_name_size = 13;

// 1-based item numbers ended by -1; every slot behind the end holds -1 too.
extern int16_t tag_list[tag_slots];
extern char tagged_names[tag_slots][tagged_name_size];

// Every slot of tag_list to -1, the first byte of every tagged name to 0.
void clear_tags();
// 1 when item is in tag_list, else 0.
int16_t is_tagged(int16_t item);
// Removes item from tag_list; the numbers behind it move up, keeping order.
void untag(int16_t item);
// Appends item behind the last tag; 0 (and nothing changes) when the list
// already holds tag_max numbers, else 1.
int16_t append_tag(int16_t item);
// Number of items in tag_list.
int16_t tag_count();
