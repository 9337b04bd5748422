// The tag list shared by the file listing and the operations on tagged files.
// The items stand in tagging order; an untagged item leaves a hole (0) that
// is closed up before the order is read, so that untagging any number of
// items one by one, as U does, stays linear.
#include "app/dialogs/tags.h"

std::vector<std::string> tagged_names;

namespace {

constexpr int16_t hole = 0;

std::vector<int16_t> order;     // tagged items and holes, in tagging order
std::vector<int32_t> place;     // index of each item in order, -1 when untagged
int32_t holes = 0;

bool valid(int16_t item) { return item >= 1 && item <= tag_max; }

std::vector<int32_t> &places() {
    if (place.empty()) place.assign(std::size_t(tag_max) + 1, -1);
    return place;
}

void close_holes() {
    if (holes == 0) return;
    std::size_t kept = 0;
    for (const int16_t item : order) {
        if (item == hole) continue;
        place[std::size_t(item)] = int32_t(kept);
        order[kept++] = item;
    }
    order.resize(kept);
    holes = 0;
}

}  // namespace

void clear_tags() {
    if (!place.empty())
        for (const int16_t item : order)
            if (item != hole) place[std::size_t(item)] = -1;
    order.clear();
    holes = 0;
    tagged_names.clear();
}

int16_t tag_count() { return int16_t(order.size() - std::size_t(holes)); }

int16_t is_tagged(int16_t item) { return valid(item) && !place.empty() && place[std::size_t(item)] >= 0 ? 1 : 0; }

void untag(int16_t item) {
    if (!is_tagged(item)) return;
    const std::size_t at = std::size_t(place[std::size_t(item)]);
    place[std::size_t(item)] = -1;
    order[at] = hole;
    ++holes;
    while (!order.empty() && order.back() == hole) {
        order.pop_back();
        --holes;
    }
    if (holes > 64 && std::size_t(holes) > order.size() / 2) close_holes();
}

int16_t append_tag(int16_t item) {
    if (!valid(item) || is_tagged(item)) return 0;
    places()[std::size_t(item)] = int32_t(order.size());
    order.push_back(item);
    return 1;
}

std::span<const int16_t> tagged_items() {
    close_holes();
    return {order.data(), order.size()};
}
