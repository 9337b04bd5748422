/*
 * Reads, writes and trims the journal's on-disk form, and computes the identities that tell
 * whether a file still holds what was recorded. A manifest is a text of keyed lines between a
 * fixed first line and a closing "end"; journal_manifest_text produces it, and journal_load reads
 * it back through journal_parse_manifest and then checks it against the kept files. Directory
 * names carry meaning: all digits is a numbered entry, a "tmp." prefix an unfinished one. Loading,
 * listing and pruning rely on that and ignore other names.
 */
#include "app/journal/journal_store.h"

#include "app/bbsdata/bbs_files.h"
#include "app/journal/journal_places.h"
#include "platform/directory.h"
#include "platform/file.h"
#include "platform/host_files.h"
#include "platform/path.h"
#include "platform/system.h"
#include "platform/write_gate.h"

#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>

namespace {

// The first line of a manifest, compared exactly by the parser, so changing it makes existing
// manifests unreadable.
constexpr const char *magic = "ambrel-journal 1";

}  // namespace

std::string journal_escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        // The line ends must go because each field sits on its own line, and "%" because it starts
        // an escape. "50%" becomes "50%25" and a newline "%0A".
        if (c == '%' || c == '\n' || c == '\r') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

std::string journal_unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%" with fewer than two characters after it is kept as it is. Two characters that are
        // not hex make std::stoi throw, which journal_parse_manifest catches and turns into a
        // failed parse.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

namespace {

bool all_digits(const std::string &s) {
    // At most nine digits, so std::stoi on an accepted name cannot overflow an int: the largest is
    // 999999999.
    return !s.empty() && s.size() < 10 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::uint64_t> number_from(const std::optional<std::string> &text) {
    if (!text || text->empty()) return std::nullopt;
    try {
        std::size_t used = 0;
        const unsigned long long v = std::stoull(*text, &used);
        // The whole text must be used: "12x" stops after 2 of 3 characters and gives nothing, so
        // the caller keeps its default.
        if (used != text->size()) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}


// The bytes an entry's directory holds.
std::uint64_t entry_bytes(const std::string &dir) {
    std::uint64_t total = 0;
    for (const std::string &name : pf_list_names(dir)) {
        const pf_host_info info = pf_host_stat(pf_join_path(dir, name), false);
        // Links are left out, and the sum stops at the largest value instead of wrapping round to
        // a small one that would seem within bounds.
        if (info.exists && !info.link) total = info.size > UINT64_MAX - total ? UINT64_MAX : total + info.size;
    }
    return total;
}

}  // namespace

std::string journal_root(const config_record &config) {
    // The path is resolved first so that the journal lands beside the dirs.dat that is really
    // used.
    const auto dirs = pf_resolve_path(dirs_dat_path(config));
    if (!dirs) return "";
    return pf_normal_path(pf_join_path(pf_parent_dir(pf_absolute_host_path(*dirs)), ".ambrel-journal"));
}

journal_limits journal_limits_from_environment() {
    journal_limits l;
    // Only these exact spellings turn the journal off; unset or any other value leaves it on.
    // Likewise a number that does not parse leaves the default bound.
    if (auto v = pf_getenv("AMBREL_JOURNAL"); v && (*v == "off" || *v == "0" || *v == "no")) l.on = false;
    if (auto n = number_from(pf_getenv("AMBREL_JOURNAL_ENTRIES"))) l.entries = static_cast<std::size_t>(*n);
    if (auto n = number_from(pf_getenv("AMBREL_JOURNAL_BYTES"))) l.bytes = *n;
    return l;
}

std::uint64_t journal_hash(const void *data, std::size_t n) { return XXH3_64bits(data, n); }

// The state is allocated by xxHash and freed in the destructor, which is why the class forbids
// copying: two owners would free it twice. Feeding content in pieces gives the same value as
// journal_hash over the whole.
journal_hasher::journal_hasher() : state_(XXH3_createState()) { XXH3_64bits_reset(static_cast<XXH3_state_t *>(state_)); }
journal_hasher::~journal_hasher() { XXH3_freeState(static_cast<XXH3_state_t *>(state_)); }
void journal_hasher::update(const void *data, std::size_t n) { XXH3_64bits_update(static_cast<XXH3_state_t *>(state_), data, n); }
std::uint64_t journal_hasher::digest() const { return XXH3_64bits_digest(static_cast<const XXH3_state_t *>(state_)); }

journal_identity journal_identity_of(const std::string &host_path, bool with_hash) {
    journal_identity id;
    const pf_host_info info = pf_host_stat(host_path, true);
    if (!info.exists) return id;
    id.present = true;
    id.size = info.size;
    id.mtime_ns = info.mtime_ns;
    if (!with_hash) return id;
    pf_file f = pf_open_host(host_path, pf_mode::read_only);
    if (!f) {
        // The file exists but cannot be opened: size and time are still reported, with a hash of
        // 0.
        id.hash = 0;
        return id;
    }
    journal_hasher h;
    std::vector<unsigned char> block(1 << 16);
    for (;;) {
        const long got = pf_read(f, block.data(), block.size());
        if (got <= 0) break;
        h.update(block.data(), static_cast<std::size_t>(got));
    }
    id.hash = h.digest();
    return id;
}

// Size and time come from the caller's info, not from a new look at the path, so they belong to
// the file that was opened. The seek matters because the handle may already have been read; the
// position is left wherever reading stopped.
journal_identity journal_identity_of_file(pf_file &f, const pf_host_info &info, journal_hasher *also) {
    journal_identity id;
    id.present = true;
    id.size = info.size;
    id.mtime_ns = info.mtime_ns;
    if (!pf_seek(f, 0)) return id;
    journal_hasher h;
    std::vector<unsigned char> block(1 << 16);
    for (;;) {
        const long got = pf_read(f, block.data(), block.size());
        if (got <= 0) break;
        h.update(block.data(), static_cast<std::size_t>(got));
        if (also) also->update(block.data(), static_cast<std::size_t>(got));
    }
    id.hash = h.digest();
    return id;
}

std::string journal_manifest_text(const journal_entry &e, const std::string &base) {
    std::ostringstream out;
    out << magic << "\n";
    out << "time " << e.time << "\n";
    out << "bytes " << e.bytes << "\n";
    out << "operation " << journal_escape(e.operation) << "\n";
    for (const std::string &a : e.areas) out << "area " << journal_escape(a) << "\n";
    for (int u : e.undoes) out << "undoes " << u << "\n";
    for (const journal_file &f : e.files) {
        // The longest text is 60 characters: one digit, two numbers of up to 20, 16 hex digits and
        // three spaces.
        char id[96];
        std::snprintf(id, sizeof id, "%d %llu %lld %016llx", f.after.present ? 1 : 0,
                      static_cast<unsigned long long>(f.after.size), static_cast<long long>(f.after.mtime_ns),
                      static_cast<unsigned long long>(f.after.hash));
        // "-" stands for no kept file, as an empty field would shift the ones after it when read
        // back. The path comes last because it may hold spaces. A created file of 512 bytes gives
        // "file - 1 512 <time> <hash> <path>".
        out << "file " << (f.kept.empty() ? "-" : f.kept) << " " << id << " " << journal_escape(pf_relative_path(f.path, base)) << "\n";
    }
    out << "end\n";
    return out.str();
}

// Fills the entry as it goes, so after a false return it may be half filled; journal_load parses
// into a copy for that reason.
bool journal_parse_manifest(const std::string &text, const std::string &base, journal_entry &e) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != magic) return false;
    bool ended = false;
    while (std::getline(in, line)) {
        // "end" must be the last line. Text after it is refused here, and a manifest cut off
        // before it fails at the final return.
        if (ended) return false;
        const std::size_t sp = line.find(' ');
        const std::string key = line.substr(0, sp);
        const std::string rest = sp == std::string::npos ? "" : line.substr(sp + 1);
        try {
            if (key == "end") {
                ended = true;
            } else if (key == "bytes") {
                e.bytes = std::stoull(rest);
            } else if (key == "time") {
                e.time = std::stoll(rest);
            } else if (key == "operation") {
                e.operation = journal_unescape(rest);
            } else if (key == "area") {
                e.areas.push_back(journal_unescape(rest));
            } else if (key == "undoes") {
                e.undoes.push_back(std::stoi(rest));
            } else if (key == "file") {
                std::istringstream f(rest);
                journal_file jf;
                int present = 0;
                unsigned long long size = 0, hash = 0;
                long long mtime = 0;
                std::string kept;
                // std::hex comes just before the hash, so size and time are still read as decimal.
                if (!(f >> kept >> present >> size >> mtime >> std::hex >> hash)) return false;
                // Takes the single space after the hash; std::getline then reads the rest, so
                // spaces inside or at the start of a path survive.
                f.get();
                std::string path;
                std::getline(f, path);
                jf.kept = kept == "-" ? "" : kept;
                jf.after = {present != 0, size, mtime, hash};
                if (path.empty()) return false;
                // Joins the stored relative path to the journal's present parent directory and
                // tidies it, giving the absolute form journal_file promises.
                jf.path = pf_normal_path(pf_join_path(base, journal_unescape(path)));
                e.files.push_back(std::move(jf));
            } else {
                return false;
            }
        } catch (...) {
            // Catches what the std::sto* calls and journal_unescape throw on malformed or
            // oversized numbers.
            return false;
        }
    }
    return ended;
}

namespace {

// Why an entry read from its manifest cannot be trusted, "" when it can.
std::string damage_of(const journal_entry &e) {
    std::uint64_t kept = 0;
    for (const journal_file &f : e.files) {
        if (f.kept.empty()) continue;
        // The name is checked before it is joined to the entry's directory, so a manifest cannot
        // point to a file elsewhere.
        if (!journal_kept_name(f.kept)) return "it names a kept file \"" + f.kept + "\" that is not one the journal makes";
        const pf_host_info info = pf_host_stat(pf_join_path(e.dir, f.kept), false);
        if (info.exists && !info.link) kept += info.size;
    }
    // A missing kept file adds nothing to the sum, so it shows up here as a mismatch. The manifest
    // itself is not counted, unlike in entry_bytes.
    if (kept != e.bytes)
        return "its sizes do not match its files (its manifest counts " + std::to_string(e.bytes) +
               " bytes, the files it keeps hold " + std::to_string(kept) + ")";
    return "";
}

}  // namespace

std::vector<journal_entry> journal_load(const std::string &root) {
    std::vector<journal_entry> entries;
    for (const std::string &name : pf_list_names(root)) {
        if (!all_digits(name)) continue;
        journal_entry e;
        e.number = std::stoi(name);
        e.dir = pf_join_path(root, name);
        std::string text;
        // Starts as a copy so that number and directory carry over. If reading or parsing fails,
        // the copy is dropped and the entry keeps just those two and its damage text.
        journal_entry read = e;
        if (!journal_read_text(pf_join_path(e.dir, "manifest"), text) ||
            !journal_parse_manifest(text, pf_join_path(root, ".."), read)) {
            e.damage = "its manifest is cut short or cannot be read";
        } else {
            e = std::move(read);
            e.damage = damage_of(e);
        }
        entries.push_back(std::move(e));
    }
    std::sort(entries.begin(), entries.end(),
              [](const journal_entry &a, const journal_entry &b) { return a.number < b.number; });
    return entries;
}

std::vector<journal_unfinished> journal_unfinished_entries(const std::string &root) {
    std::vector<journal_unfinished> found;
    for (const std::string &name : pf_list_names(root)) {
        if (name.rfind("tmp.", 0) != 0) continue;
        journal_unfinished u;
        u.dir = pf_join_path(root, name);
        try {
            // std::stoi stops at the first character that is not a digit, so "tmp.1234.abc" gives
            // 1234.
            u.pid = std::stoi(name.substr(4));
        } catch (...) {
            u.pid = 0;
        }
        u.running = u.pid != pf_process_id() && pf_process_running(u.pid);
        if (u.pid == pf_process_id()) continue;  // this process's own entry, being built
        found.push_back(u);
    }
    return found;
}

void journal_prune(const std::string &root, const journal_limits &limits) {
    std::vector<std::pair<int, std::string>> entries;
    for (const std::string &name : pf_list_names(root))
        if (all_digits(name)) entries.emplace_back(std::stoi(name), pf_join_path(root, name));
    // Sorts by number, so the oldest entries come first and are the first to go.
    std::sort(entries.begin(), entries.end());
    std::vector<std::uint64_t> sizes;
    std::uint64_t total = 0;
    for (const auto &e : entries) {
        // What its files take, whatever its manifest says.
        sizes.push_back(entry_bytes(e.second));
        total = sizes.back() > UINT64_MAX - total ? UINT64_MAX : total + sizes.back();
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Counts this entry and the newer ones. With 52 entries and a bound of 50, the first two
        // go and the loop stops at 50 if the bytes fit too; a bound of 0 removes them all.
        const std::size_t left = entries.size() - i;
        if (left <= limits.entries && total <= limits.bytes) break;
        // Stops at an entry that cannot be removed, so newer ones are not deleted while an older
        // one stays.
        if (!pf_remove_tree(entries[i].second)) break;
        total -= sizes[i];
    }
}

bool journal_read_text(const std::string &host_path, std::string &out, bool *missing) {
    pf_host_info info;
    pf_file f = pf_host_open_no_follow(host_path, info);
    // errno is read straight after the open, before another call can change it. look_at depends on
    // this to tell an entry without a log from one whose log cannot be read.
    if (missing) *missing = !f && errno == ENOENT;
    if (!f) return false;
    out.clear();
    char buf[8192];
    for (;;) {
        const long got = pf_read(f, buf, sizeof buf);
        // On a read error the text read so far stays in out, so callers must go by the return
        // value.
        if (got < 0) return false;
        if (got == 0) return true;
        out.append(buf, static_cast<std::size_t>(got));
    }
}
