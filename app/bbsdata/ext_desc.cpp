#include "app/bbsdata/ext_desc.h"

#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/ext_stream.h"
#include "app/bbsdata/names.h"
#include "platform/file.h"
#include "platform/safe_replace.h"

#include <functional>

namespace {

// Every operation reads the file entry by entry (ext_stream.h), never whole.
using name_test = std::function<bool(std::string_view entry_name)>;

// Opens an area's file as every operation on it does: created when missing,
// empty and with the owner, group and mode of the area's .dir file.
pf_file open_ext(const config_record &config, const directory_record &area) {
    const std::string path = area_ext_path(config, area);
    if (!pf_is_regular_file(path)) pf_replace_file(path, nullptr, 0, area_dir_path(config, area));
    return pf_open(path, pf_mode::read_write_create);
}

name_test exact(std::string_view padded) {
    const std::string name(padded.substr(0, padded.find('\0')));
    return [name](std::string_view entry) { return entry == name; };
}

// A moved entry belongs to the record's name when its name field holds the
// name's bytes, or when both are plain names of one padded form
// (same_stored_name): the record is stored padded in the target, and the
// entry must follow it there and back.
name_test of_file(std::string_view name) {
    const std::string n(name.substr(0, name.find('\0')));
    return [n](std::string_view entry) { return same_stored_name(entry, n); };
}

// The text of the first sound entry the test takes. *failed on a read error.
std::optional<std::string> first_text(pf_file &f, const name_test &is_it, bool *failed) {
    ext_stream s(f);
    ext_entry e;
    ext_header h;
    while (s.next(e, h)) {
        if (e.damaged() || e.cut_short() || !is_it(ext_header_name(h))) continue;
        std::string text;
        if (!s.read_text(e, text)) break;
        return text;
    }
    if (s.failed()) *failed = true;
    return std::nullopt;
}

// The outcome of a walk that ended early: a read error, or more entries
// than an area can have (damaged, never rewritten).
std::optional<write_status> walk_failure(const ext_stream &s, const std::string &path) {
    if (s.too_long()) return write_status::damaged_file(path);
    if (s.failed()) return write_status::failed_file(path);
    return std::nullopt;
}

// True when a rewrite without the entries the test drops would keep the file
// as it is: every entry sound and kept, nothing behind the last.
bool rewrite_keeps_all(pf_file &f, const name_test &drop, const std::string &path, std::optional<write_status> *failure) {
    ext_stream s(f);
    ext_entry e;
    ext_header h;
    bool all = true;
    while (s.next(e, h))
        if (e.damaged() || e.cut_short() || drop(ext_header_name(h))) all = false;
    *failure = walk_failure(s, path);
    return all && s.tail() == 0;
}

struct new_entry {
    std::string_view padded;
    const char *text;
    std::uint16_t length;
};

void write_entry(pf_replacement &out, const new_entry &add) {
    const std::vector<unsigned char> header = ext_make_header(add.padded, add.length);
    out.write(header.data(), header.size());
    out.write(add.text, add.length);
}

// Replaces the file by its sound entries that the test does not drop, in
// order and byte for byte, then the new entry when there is one.
write_status rewrite(const std::string &path, pf_file &f, const name_test &drop, const new_entry *add) {
    std::optional<write_status> failure;
    rewrite_keeps_all(f, drop, path, &failure);  // a damaged file is not copied at all
    if (failure) return *failure;
    pf_replacement out;
    if (!out.begin(path)) return write_status::failed_file(path);
    ext_stream s(f);
    ext_entry e;
    ext_header h;
    bool ok = true;
    while (ok && s.next(e, h))
        if (!e.damaged() && !e.cut_short() && !drop(ext_header_name(h))) ok = ext_copy_range(f, e.offset, e.extent(), out);
    if (!ok || s.failed()) return write_status::failed_file(path);
    if (add) write_entry(out, *add);
    if (!out.commit()) return write_status::failed_file(path);
    return write_status::success();
}

// Appends behind the last entry a walk can read (ext_sound_length).
write_status append(const std::string &path, pf_file &f, const new_entry &add) {
    ext_stream s(f);
    ext_entry e;
    ext_header h;
    std::uint64_t sound = 0;
    while (s.next(e, h))
        if (!e.cut_short()) sound = e.offset + e.extent();
    if (const std::optional<write_status> failure = walk_failure(s, path)) return *failure;
    pf_replacement out;
    if (!out.begin(path) || !ext_copy_range(f, 0, sound, out)) return write_status::failed_file(path);
    write_entry(out, add);
    if (!out.commit()) return write_status::failed_file(path);
    return write_status::success();
}

write_status delete_entries(const std::string &path, pf_file &f, const name_test &drop) {
    std::optional<write_status> failure;
    const bool keeps_all = rewrite_keeps_all(f, drop, path, &failure);
    if (failure) return *failure;
    if (keeps_all) return write_status::success();
    return rewrite(path, f, drop, nullptr);
}

}  // namespace

std::optional<std::string> ext_find(const config_record &config, std::string_view padded,
                                    const directory_record &area) {
    pf_file f = open_ext(config, area);
    if (!f) return std::nullopt;
    bool failed = false;
    return first_text(f, exact(padded), &failed);
}

std::optional<std::string> ext_find_same_file(const config_record &config, std::string_view name,
                                              const directory_record &area, bool *opened) {
    *opened = false;
    pf_file f = open_ext(config, area);
    if (!f) return std::nullopt;
    const std::string n(name);
    bool failed = false;
    std::optional<std::string> text =
        first_text(f, [&](std::string_view entry) { return same_padded_form(entry, n); }, &failed);
    *opened = !failed;
    return text;
}

write_status ext_append(const config_record &config, std::string_view padded, const char *text,
                        std::uint16_t length, const directory_record &area) {
    const std::string path = area_ext_path(config, area);
    pf_file f = open_ext(config, area);
    if (!f) return write_status::failed_file(path);
    return append(path, f, new_entry{padded, text, length});
}

write_status ext_replace(const config_record &config, std::string_view padded, const char *text,
                         std::uint16_t length, const directory_record &area) {
    const std::string path = area_ext_path(config, area);
    pf_file f = open_ext(config, area);
    if (!f) return write_status::failed_file(path);
    const new_entry add{padded, text, length};
    return rewrite(path, f, exact(padded), &add);
}

write_status ext_delete(const config_record &config, std::string_view padded, const directory_record &area) {
    const std::string path = area_ext_path(config, area);
    pf_file f = open_ext(config, area);
    if (!f) return write_status::failed_file(path);
    return delete_entries(path, f, exact(padded));
}

write_status ext_move(const config_record &config, std::string_view padded,
                      const directory_record *table, int source, int target, bool *copied) {
    if (copied) *copied = false;
    const std::string from_path = area_ext_path(config, table[source]);
    pf_file from = open_ext(config, table[source]);
    if (!from) return write_status::failed_file(from_path);
    bool failed = false;
    const name_test belongs = of_file(padded);
    if (std::optional<std::string> text = first_text(from, belongs, &failed)) {
        // Written under the name the target's record gets: the padded form.
        const std::string target_name = plain_dos_name(padded) ? padded_form(padded) : std::string(padded);
        write_status appended =
            ext_append(config, target_name, text->data(), static_cast<std::uint16_t>(text->size()), table[target]);
        if (!appended.ok()) return appended;  // the entry stays where it was
        if (copied) *copied = true;
    }
    if (failed) return write_status::failed_file(from_path);
    return delete_entries(from_path, from, belongs);
}
