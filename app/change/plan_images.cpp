#include "app/change/plan_images.h"

#include "app/bbsdata/area_table.h"
#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/ext_walk.h"
#include "app/bbsdata/names.h"
#include "app/bbsdata/record_identity.h"
#include "app/bbsdata/sort_records.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

namespace {

constexpr std::size_t area_size = directory_record::image_size;

bool batched(step_kind k) {
    return k == step_kind::insert_record || k == step_kind::remove_record || k == step_kind::remove_ext ||
           k == step_kind::put_ext || k == step_kind::copy_ext;
}

// The name a copy_ext step writes the entry under: a renamed record's new
// name, or the padded form the moved record has in the target.
std::string copied_entry_name(const plan_step &s) {
    if (!s.new_name.empty()) return s.new_name;
    return s.by_padded_form && plain_dos_name(s.name) ? padded_form(s.name) : s.name;
}

// The area records dirs.dat holds now (at most max_areas; a partial last
// record is not one).
std::vector<directory_record> table_in(const std::vector<unsigned char> &bytes) {
    std::vector<directory_record> table(std::min<std::size_t>(bytes.size() / area_size, max_areas));
    for (std::size_t i = 0; i < table.size(); ++i)
        std::memcpy(table[i].bytes.data(), bytes.data() + i * area_size, area_size);
    return table;
}

// The index of an area in a table: the one at `hint` when it is the area,
// else the first with its bytes; -1 when none.
int find_area(const std::vector<directory_record> &table, const directory_record &area, int hint) {
    const int n = static_cast<int>(table.size());
    if (hint >= 0 && hint < n && table[static_cast<std::size_t>(hint)].bytes == area.bytes) return hint;
    for (int i = 0; i < n; ++i)
        if (table[static_cast<std::size_t>(i)].bytes == area.bytes) return i;
    return -1;
}

// Where an area step acts in dirs.dat as it is now (`current`), given the
// table as the plan sees it: a removal at the area it removes, an insertion
// before the area the operator chose to insert before (behind all areas when
// that was the end). -1 when that area is gone or changed, or dirs.dat is
// full.
int area_place(const plan_step &s, const std::vector<directory_record> &current,
               const std::vector<directory_record> &seen) {
    const int n = static_cast<int>(seen.size());
    if (s.kind == step_kind::remove_area) {
        if (s.position < 0 || s.position >= n) return -1;
        return find_area(current, s.area_record, s.position);
    }
    if (s.position < 0 || s.position > n || current.size() >= static_cast<std::size_t>(max_areas)) return -1;
    if (s.position == n) return static_cast<int>(current.size());
    return find_area(current, seen[static_cast<std::size_t>(s.position)], s.position);
}

// Whether a counted record of the image has the record's name; `names`,
// when given, are the image's counted names.
bool name_taken(const dir_image &image, const file_record &record,
                const std::unordered_set<std::string> *names = nullptr) {
    if (names) return names->count(padded_form(record.filename())) != 0;
    return find_record_by_name(image, padded_form(record.filename())) <= image.count();
}

// One building of a file's new image. The old image is copied only when a
// step changes it in place; a run built in one pass makes its new image
// from the one before.
class image_builder {
public:
    image_builder(const change_plan &plan, const dir_image &image, std::vector<directory_record> table,
                  const std::set<int> &failed_items, const plan_ext_source &ext_of)
        : plan_(plan), base_(image), failed_(failed_items), ext_of_(ext_of) {
        out_.table = std::move(table);
    }

    plan_image build(std::span<const std::size_t> steps) {
        for (std::size_t k = 0; k < steps.size() && !out_.rebuild;) {
            std::size_t end = k + 1;
            const step_kind kind = step(steps[k]).kind;
            if (batched(kind))
                while (end < steps.size() && step(steps[end]).kind == kind) ++end;
            build_run(steps.subspan(k, end - k));
            k = end;
        }
        return std::move(out_);
    }

private:
    const change_plan &plan_;
    const dir_image &base_;
    const std::set<int> &failed_;
    const plan_ext_source &ext_of_;
    std::set<int> stopped_;  // items a step refused here stops
    std::set<int> items_;    // items with steps in the new image
    plan_image out_;

    const plan_step &step(std::size_t i) const { return plan_.steps[i]; }
    const dir_image &image() const { return out_.changed ? *out_.changed : base_; }
    dir_image &own() {
        if (!out_.changed) out_.changed = base_;
        return *out_.changed;
    }
    void set(std::vector<unsigned char> bytes) {
        if (!out_.changed) out_.changed.emplace();
        out_.changed->bytes = std::move(bytes);
    }
    bool live(std::size_t i) const {
        const int item = step(i).item;
        return !failed_.count(item) && !stopped_.count(item);
    }
    void take(std::size_t i) {
        out_.applied.push_back(i);
        items_.insert(step(i).item);
    }
    // A step that no longer finds its record or area, or would grow a count
    // too far. True when the building must stop, because some of the item's
    // steps are already in the new image.
    bool refuse(std::size_t i) {
        const plan_step &s = step(i);
        out_.refused.push_back(i);
        if (!s.stops_item) return false;
        stopped_.insert(s.item);
        out_.rebuild = items_.count(s.item) != 0;
        return out_.rebuild;
    }

    void build_run(std::span<const std::size_t> run) {
        switch (step(run.front()).kind) {
        case step_kind::insert_record:
            return insert_records(run);
        case step_kind::remove_record:
            return remove_records(run);
        case step_kind::remove_ext:
            return remove_entries(run);
        case step_kind::put_ext:
            return put_entries(run);
        case step_kind::copy_ext:
            return copy_entries(run);
        default:
            return one_by_one(run);
        }
    }

    // Whether an insertion finds its name taken (by a counted record or an
    // earlier insertion of the run, all in `names`, made at the first
    // insertion that asks) where it must not.
    bool name_doubled(const plan_step &s, std::optional<std::unordered_set<std::string>> &names) const {
        if (!s.unique_name) return false;
        if (!names) names = counted_names(image());
        return names->count(padded_form(s.record.filename())) != 0;
    }

    // A count never grows past what a signed 16-bit reader takes.
    void insert_records(std::span<const std::size_t> run) {
        std::vector<file_record> records;
        std::optional<std::unordered_set<std::string>> names;
        for (std::size_t i : run) {
            if (!live(i)) continue;
            if (name_doubled(step(i), names) || image().count() + records.size() + 1 > dir_most_records) {
                if (refuse(i)) return;
                continue;
            }
            records.push_back(step(i).record);
            if (names) names->insert(padded_form(step(i).record.filename()));
            take(i);
        }
        if (!records.empty()) set(image_with_front_records(image(), records));
    }

    void remove_records(std::span<const std::size_t> run) {
        std::vector<bool> gone(std::size_t{image().count()} + 1, false);
        std::vector<std::uint32_t> removed;
        for (std::size_t i : run) {
            if (!live(i)) continue;
            const std::uint32_t d = find_record(image(), step(i).identity, gone);
            if (!d) {
                if (refuse(i)) return;
                continue;
            }
            gone[d] = true;
            removed.push_back(d);
            take(i);
        }
        if (!removed.empty()) set(image_without_records(image(), removed));
    }

    void remove_entries(std::span<const std::size_t> run) {
        ext_names names;
        for (std::size_t i : run) {
            if (!live(i)) continue;
            names.add(step(i).name, step(i).by_padded_form);
            take(i);
        }
        if (!names.empty()) set(ext_image_without(image().bytes, names));
    }

    void put_entries(std::span<const std::size_t> run) {
        std::vector<ext_put> puts;
        for (std::size_t i : run) {
            if (!live(i)) continue;
            puts.push_back({step(i).name, step(i).text});
            take(i);
        }
        if (!puts.empty()) set(ext_image_with_puts(image().bytes, puts));
    }

    // The entries are appended behind the last sound one of the image.
    void copy_entries(std::span<const std::size_t> run) {
        std::map<int, ext_first_entries> sources;
        std::vector<std::pair<std::string, const std::string *>> entries;
        for (std::size_t i : run) {
            if (!live(i)) continue;
            const plan_step &s = step(i);
            auto at = sources.find(s.area);
            if (at == sources.end()) at = sources.emplace(s.area, ext_first_entries(ext_of_(s.area))).first;
            take(i);
            const std::string *text = s.by_padded_form ? at->second.text_of_file(s.name) : at->second.text(s.name);
            if (!text) {
                out_.not_found.insert(i);
                continue;
            }
            entries.emplace_back(copied_entry_name(s), text);
        }
        if (entries.empty()) return;
        std::vector<unsigned char> &bytes = own().bytes;
        bytes.resize(ext_sound_length(bytes));
        for (const auto &[name, text] : entries) {
            const std::vector<unsigned char> header = ext_make_header(name, static_cast<std::uint16_t>(text->size()));
            bytes.insert(bytes.end(), header.begin(), header.end());
            bytes.insert(bytes.end(), text->begin(), text->end());
        }
    }

    void one_by_one(std::span<const std::size_t> run) {
        for (std::size_t i : run) {
            if (!live(i)) continue;
            if (!apply_one(step(i))) {
                if (refuse(i)) return;
                continue;
            }
            take(i);
        }
    }

    // A step that is not built in a run, applied to the new image; false
    // when it no longer finds its record or area.
    bool apply_one(const plan_step &s) {
        switch (s.kind) {
        case step_kind::rewrite_record: {
            const std::uint32_t d = find_record(image(), s.identity);
            if (!d || (s.unique_name && name_taken(image(), s.record))) return false;
            own().bytes = image_with_record(image(), d, s.record);
            return true;
        }
        case step_kind::sort_records:
            if (sort_dir_image(own().bytes, s.order)) drop_behind_count(own().bytes);
            return true;
        case step_kind::insert_area:
        case step_kind::remove_area:
            return change_areas(s);
        default:
            return false;
        }
    }

    // Applied to the areas dirs.dat holds now: others' areas stay.
    bool change_areas(const plan_step &s) {
        std::vector<unsigned char> &b = own().bytes;
        const std::vector<directory_record> current = table_in(b);
        const int at = area_place(s, current, out_.table);
        if (at < 0) return false;
        const int n = static_cast<int>(current.size());
        if (s.kind == step_kind::insert_area) {
            b = dirs_with_area(b, current.data(), n, at, s.area_record);
            out_.table.insert(out_.table.begin() + s.position, s.area_record);
        } else {
            b = dirs_without_area(b, current.data(), n, at);
            out_.table.erase(out_.table.begin() + s.position);
        }
        return true;
    }
};

}  // namespace

plan_image build_plan_image(const change_plan &plan, std::span<const std::size_t> steps, const dir_image &image,
                            std::vector<directory_record> table, const std::set<int> &failed_items,
                            const plan_ext_source &ext_of) {
    return image_builder(plan, image, std::move(table), failed_items, ext_of).build(steps);
}

std::unordered_set<std::string> counted_names(const dir_image &image) {
    std::unordered_set<std::string> names;
    for (std::uint32_t k = 1; k <= image.count() && image.has_record(k); ++k)
        names.insert(padded_form(image.record(k).filename()));
    return names;
}

bool plan_step_finds_its_place(const plan_step &s, const dir_image &image, const std::vector<directory_record> &table,
                               const std::unordered_set<std::string> *names) {
    switch (s.kind) {
    case step_kind::remove_record:
        return find_record(image, s.identity) != 0;
    case step_kind::rewrite_record:
        return find_record(image, s.identity) != 0 && (!s.unique_name || !name_taken(image, s.record, names));
    case step_kind::insert_record:
        return !s.unique_name || !name_taken(image, s.record, names);
    case step_kind::insert_area:
    case step_kind::remove_area:
        return area_place(s, table_in(image.bytes), table) >= 0;
    default:
        return true;
    }
}
