// An area's extended-description file of any bytes under every operation:
// the walk covers the file entry by entry; the lookup gives the first sound
// entry of the name's padded form and writes nothing (a missing file stays
// missing); a copy's append leaves the new entry as the last one a walk
// reaches; a plan's removal keeps exactly the sound entries of other
// names, in order, byte for byte; a plan's put is a removal and an append; a
// move's plan carries the first sound entry of the file (its name, or a
// plain name of the same padded form) to the end of the target under the
// padded name and then takes the file's entries out of the source. The
// expected files come from the format itself, read here independently of
// the program's walk.
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/sandbox.h"

#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/ext_lookup.h"
#include "app/bbsdata/ext_walk.h"
#include "app/bbsdata/names.h"
#include "app/change/change_apply.h"

namespace {

// One entry as the format defines it: 13-byte name, 16-bit length N, N bytes.
struct entry {
    std::size_t offset, length, available;
    std::string name;  // the name field up to its NUL
    bool sound() const { return length < 10000 && available == length; }
};

std::vector<entry> entries_of(const std::string &file, std::size_t *tail) {
    std::vector<entry> out;
    std::size_t at = 0;
    while (file.size() - at >= 15) {
        entry e;
        e.offset = at;
        e.length = static_cast<unsigned char>(file[at + 13]) | static_cast<unsigned char>(file[at + 14]) << 8;
        e.available = std::min(e.length, file.size() - at - 15);
        e.name = file.substr(at, 13).c_str();
        out.push_back(e);
        at += 15 + e.available;
    }
    *tail = file.size() - at;
    return out;
}

std::string text_of(const std::string &file, const entry &e) { return file.substr(e.offset + 15, e.length); }
std::string whole_of(const std::string &file, const entry &e) { return file.substr(e.offset, 15 + e.available); }

std::optional<std::string> first_text(const std::string &file, const std::string &name) {
    std::size_t tail;
    for (const entry &e : entries_of(file, &tail))
        if (e.sound() && e.name == name) return text_of(file, e);
    return std::nullopt;
}

// As the change dialog looks an entry up: by padded form.
std::optional<std::string> first_text_of_padded_form(const std::string &file, const std::string &name) {
    std::size_t tail;
    for (const entry &e : entries_of(file, &tail))
        if (e.sound() && padded_form(e.name) == padded_form(name)) return text_of(file, e);
    return std::nullopt;
}

std::string without(const std::string &file, const std::string &name) {
    std::size_t tail;
    std::string out;
    for (const entry &e : entries_of(file, &tail))
        if (e.sound() && e.name != name) out += whole_of(file, e);
    return out;
}

// The entries a move takes for the file of `name`.
bool of_file(const std::string &entry_name, const std::string &name) {
    return entry_name == name || (plain_dos_name(entry_name) && plain_dos_name(name) && padded_form(entry_name) == padded_form(name));
}

std::optional<std::string> first_text_of_file(const std::string &file, const std::string &name) {
    std::size_t tail;
    for (const entry &e : entries_of(file, &tail))
        if (e.sound() && of_file(e.name, name)) return text_of(file, e);
    return std::nullopt;
}

std::string without_file(const std::string &file, const std::string &name) {
    std::size_t tail;
    std::string out;
    for (const entry &e : entries_of(file, &tail))
        if (e.sound() && !of_file(e.name, name)) out += whole_of(file, e);
    return out;
}

std::string appended(const std::string &file, const std::string &name, const std::string &text) {
    std::size_t tail;
    const std::vector<entry> all = entries_of(file, &tail);
    std::string out = file.substr(0, file.size() - tail);
    if (!all.empty() && all.back().available < all.back().length) out.resize(all.back().offset);
    std::string header(15, '\0');
    std::memcpy(header.data(), name.data(), std::min<std::size_t>(name.size(), 12));
    header[13] = char(text.size() & 0xFF);
    header[14] = char(text.size() >> 8);
    return out + header + text;
}

// A file as stored, or absent.
struct stored {
    std::optional<std::string> bytes;
};
void put(const std::string &path, const stored &s) {
    if (s.bytes) fuzz_write_file(path, *s.bytes);
    else ::unlink(path.c_str());
}

}  // namespace

AMBREL_FUZZ_TARGET(ext_file) {
    fuzz_input in(data, size);
    const std::uint8_t op = in.u8(), which = in.u8();
    static const char *const names[] = {"FILE    .ZIP", "README  .TXT", "A       .   ", "        .   "};
    std::string name = (which & 4) ? in.bytes(12) : names[which & 3];
    name = name.c_str();  // a padded name holds no NUL
    const std::size_t text_size = in.u16() % 10000;
    const std::string text = in.bytes(text_size);
    auto file_part = [&in]() {
        const std::uint16_t n = in.u16();
        return n == 0xFFFF ? stored{} : stored{in.bytes(n)};
    };
    const stored source = file_part(), target = file_part();

    const std::string dir = fuzz_sandbox() + "ext/";
    ::mkdir(dir.c_str(), 0700);
    config_record config;
    config.set_datadir(dir);
    directory_record areas[2];
    areas[0].set_filename("SOURCE");
    areas[1].set_filename("TARGET");
    // Named as a first write names them (after SOURCE.dir, TARGET.dir).
    const std::string source_path = dir + "SOURCE.ext", target_path = dir + "TARGET.ext";
    put(source_path, source);
    put(target_path, target);
    const std::string before = source.bytes.value_or("");  // a missing file reads as an empty one

    // The program's walk agrees with the format.
    {
        const std::vector<unsigned char> image(before.begin(), before.end());
        std::size_t tail = 0, my_tail = 0;
        const std::vector<ext_entry> walked = ext_walk(image, &tail);
        const std::vector<entry> mine = entries_of(before, &my_tail);
        FUZZ_CHECK(walked.size() == mine.size() && tail == my_tail);
        for (std::size_t i = 0; i < mine.size(); ++i) {
            FUZZ_CHECK(walked[i].offset == mine[i].offset && walked[i].length == mine[i].length);
            FUZZ_CHECK(walked[i].available == mine[i].available);
            FUZZ_CHECK(ext_entry_name(image, walked[i]) == mine[i].name);
        }
    }

    // Plans of one item on the two areas, as the operations build them.
    auto apply = [&](const change_plan &plan) { return apply_plan(config, plan); };

    switch (op % 5) {
        case 0: {
            bool opened = false;
            const std::optional<std::string> found = ext_find_same_file(config, name, areas[0], &opened);
            FUZZ_CHECK(opened);
            FUZZ_CHECK(found == first_text_of_padded_form(before, name));
            FUZZ_CHECK(source.bytes ? fuzz_read_file(source_path) == before : ::access(source_path.c_str(), F_OK) != 0);
            break;
        }
        case 1: {
            // A copy's append (a move's first .EXT step) of the one entry of
            // a third area's file.
            directory_record three[3] = {areas[0], areas[1], {}};
            three[2].set_filename("ENTRY");
            fuzz_write_file(dir + "ENTRY.EXT", appended("", name, text));
            change_plan plan(three, 3);
            plan_copy_ext(plan, 0, 0, 2, 0, name);
            FUZZ_CHECK(apply(plan).steps.at(0).code == step_result::done);
            FUZZ_CHECK(fuzz_read_file(source_path) == appended(before, name, text));
            break;
        }
        case 2: {
            change_plan plan(areas, 2);
            plan_remove_ext(plan, 0, 0, 0, name);
            FUZZ_CHECK(apply(plan).steps.at(0).code == step_result::done);
            if (source.bytes)
                FUZZ_CHECK(fuzz_read_file(source_path) == without(before, name));
            else
                FUZZ_CHECK(::access(source_path.c_str(), F_OK) != 0);  // nothing to take out: not created
            break;
        }
        case 3: {
            change_plan plan(areas, 2);
            plan_put_ext(plan, 0, 0, 0, name, text);
            FUZZ_CHECK(apply(plan).steps.at(0).code == step_result::done);
            const std::string now = fuzz_read_file(source_path);
            FUZZ_CHECK(now == appended(without(before, name), name, text));
            FUZZ_CHECK(first_text(now, name) == text);
            break;
        }
        case 4: {
            const std::string target_before = target.bytes.value_or("");
            const std::optional<std::string> moving = first_text_of_file(before, name);
            const std::string target_name = plain_dos_name(name) ? padded_form(name) : name;
            // A move's .EXT steps (file_plans.h): the copy, then the source's
            // entries out.
            change_plan plan(areas, 2);
            plan_copy_ext(plan, 0, 0, 0, 1, name).by_padded_form = true;
            plan_step &out = plan_remove_ext(plan, 0, 1, 0, name);
            out.by_padded_form = true;
            out.stops_item = false;
            const plan_result r = apply(plan);
            FUZZ_CHECK(r.steps.at(0).code == (moving ? step_result::done : step_result::not_needed));
            FUZZ_CHECK(r.steps.at(1).code == step_result::done);
            FUZZ_CHECK(fuzz_read_file(target_path) ==
                       (moving ? appended(target_before, target_name, *moving) : target_before));
            FUZZ_CHECK(fuzz_read_file(source_path) == without_file(before, name));
            break;
        }
    }
}
