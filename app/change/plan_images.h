// The new image that a phase's steps make of one BBS file (an area's .dir
// or .EXT file, or dirs.dat), built from the file's image as it is now:
// bytes in, bytes out, nothing read or written here (change_apply.h reads
// the files under their locks and renames the new images in).
//
// The steps are taken in plan order. Each run of insertions, of removals, of
// .EXT removals, of .EXT puts and of .EXT copies is built in one pass, and
// the image is byte for byte what the steps one after another would make:
// a .dir file that changes is its header and counted records, nothing
// behind them (dir_image.h); a removal or put drops the .EXT entries no walk can read, and
// a copied entry goes behind the last sound one. A record is found by its
// identity, an area by its image (at its place when it is still there, else
// the first with those bytes), so that others' records and areas stay. A
// step that no longer finds its record or area, an insertion that would
// take the count past 32,767, or one of a name the file already holds
// (unique_name), is refused.
#pragma once

#include "app/bbsdata/dir_image.h"
#include "app/bbsdata/records.h"
#include "app/change/change_plan.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

struct plan_image {
    std::optional<dir_image> changed;     // the new image; nothing while no step has made one
    std::vector<directory_record> table;  // dirs.dat: the areas as the plan sees them after the steps
    std::vector<std::size_t> applied;     // the steps in the new image, in plan order
    std::set<std::size_t> not_found;      // applied copy_ext steps whose entry the source lacks: nothing appended
    std::vector<std::size_t> refused;     // the steps refused, in plan order
    // A refused step stops an item some of whose steps are in the new image
    // already: the building stopped there, and must start again without
    // that item.
    bool rebuild = false;
};

// The .EXT image of an area (an index into the plan's areas) as it is now:
// where copy_ext steps take their entries from.
using plan_ext_source = std::function<const std::vector<unsigned char> &(int area)>;

// Builds the image that the steps `steps` (indices into plan.steps, in plan
// order, all on the one file) make of `image`; `table` is dirs.dat as the
// plan sees it (for area steps). The steps of the items in `failed_items`
// are passed over, and so are the later ones of an item whose step,
// stopping it, is refused here.
plan_image build_plan_image(const change_plan &plan, std::span<const std::size_t> steps, const dir_image &image,
                            std::vector<directory_record> table, const std::set<int> &failed_items,
                            const plan_ext_source &ext_of);

// Whether a step finds in an image what it works on: its record (a removal
// or rewrite), no record of its name (an insertion with unique_name), its
// area's place (a dirs.dat step, `table` being dirs.dat as the plan sees
// it). The other steps always do.
// `names`, when given, holds the padded names of the image's counted records
// (counted_names), so that a plan of many insertions asks each in one lookup.
bool plan_step_finds_its_place(const plan_step &s, const dir_image &image, const std::vector<directory_record> &table,
                               const std::unordered_set<std::string> *names = nullptr);

// The padded names of an image's counted records.
std::unordered_set<std::string> counted_names(const dir_image &image);
