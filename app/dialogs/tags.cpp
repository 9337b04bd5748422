// The tag list shared by the file listing and the operations on tagged files.
#include "app/dialogs/tags.h"

int16_t tag_list[tag_slots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                               -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                               -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                               -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
char tagged_names[tag_slots][tagged_name_size] = {};

void clear_tags() {
    for (int i = 0; i < tag_slots; ++i) {
        tag_list[i] = -1;
        tagged_names[i][0] = 0;
    }
}

int16_t tag_count() {
    int16_t n = 0;
    while (n < tag_max && tag_list[n] != -1) ++n;
    return n;
}

int16_t is_tagged(int16_t item) {
    for (int i = 0; i < tag_max && tag_list[i] != -1; ++i)
        if (tag_list[i] == item) return 1;
    return 0;
}

void untag(int16_t item) {
    const int n = tag_count();
    for (int i = 0; i < n; ++i) {
        if (tag_list[i] != item) continue;
        for (int j = i; j < n - 1; ++j) tag_list[j] = tag_list[j + 1];
        tag_list[n - 1] = -1;
        return;
    }
}

int16_t append_tag(int16_t item) {
    const int n = tag_count();
    if (n >= tag_max) return 0;
    tag_list[n] = item;
    tag_list[n + 1] = -1;
    return 1;
}
