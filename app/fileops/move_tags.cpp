/*
 * Copies the names tagged in a .dir image into the fixed tagged_names table, clearing its slots
 * first so no earlier name remains.
 */
#include "app/dialogs/tags.h"
#include "app/fileops/move.h"

#include <cstring>

void collect_tagged_names(const dir_image &image) {
    const std::vector<std::string> names = collect_tagged_names(image, tag_list);
    for (int k = 0; k < tag_slots; ++k) std::memset(tagged_names[k], 0, tagged_name_size);
    // Names past tag_max are dropped, and a long one is cut so that its last byte stays NUL.
    for (std::size_t k = 0; k < names.size() && k < static_cast<std::size_t>(tag_max); ++k)
        names[k].copy(tagged_names[k], tagged_name_size - 1);
}
