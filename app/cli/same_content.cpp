#include "app/cli/same_content.h"

#include "platform/work_threads.h"
#include "platform/file.h"

#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>

namespace {

// At most this many files are open and compared side by side. A size shared
// by no more files is compared without hashing: each file is read once
// either way, and one that differs early is not read to its end.
constexpr std::size_t side_by_side = 32;
// What is read of each of them at a time.
constexpr std::size_t compare_block = 64 << 10;
// What is read at a time for a hash.
constexpr std::size_t hash_block = 1 << 20;

struct read_error {
    std::size_t file;
    int err;
};

std::optional<XXH64_hash_t> hash_of(const std::string &path, std::vector<unsigned char> &buffer, int &err) {
    errno = 0;
    pf_file f = pf_open_host(path, pf_mode::read_only);
    if (!f) {
        err = errno ? errno : EIO;
        return std::nullopt;
    }
    XXH3_state_t *state = XXH3_createState();
    XXH3_64bits_reset(state);
    long got;
    while ((got = pf_read(f, buffer.data(), buffer.size())) > 0) XXH3_64bits_update(state, buffer.data(), got);
    const XXH64_hash_t h = XXH3_64bits_digest(state);
    XXH3_freeState(state);
    if (got < 0) {
        err = errno ? errno : EIO;
        return std::nullopt;
    }
    return h;
}

// The classes of equal bytes among a few files (at most side_by_side), read
// side by side block by block: a class is split where its files' blocks
// differ, and a file alone in its class is read no further. Files that
// cannot be read go to errors and into no class. Classes keep the order of
// members; each holds two files or more.
std::vector<std::vector<std::size_t>> equal_classes(const std::vector<content_file> &files,
                                                    const std::vector<std::size_t> &members,
                                                    std::vector<read_error> &errors) {
    struct open_file {
        std::size_t index;
        pf_file f;
        std::vector<unsigned char> block;
        long got = 0;
    };
    std::vector<open_file> open;
    open.reserve(members.size());
    for (std::size_t i : members) {
        errno = 0;
        pf_file f = pf_open_host(files[i].host_path, pf_mode::read_only);
        if (!f) {
            errors.push_back({i, errno ? errno : EIO});
            continue;
        }
        open.push_back({i, std::move(f), std::vector<unsigned char>(compare_block)});
    }
    std::vector<std::vector<std::size_t>> live;  // positions in open
    live.emplace_back();
    for (std::size_t k = 0; k < open.size(); ++k) live.back().push_back(k);
    std::vector<std::vector<std::size_t>> done;
    while (!live.empty()) {
        std::vector<std::vector<std::size_t>> next;
        for (const std::vector<std::size_t> &c : live) {
            std::vector<std::size_t> readable;
            for (std::size_t k : c) {
                open[k].got = pf_read(open[k].f, open[k].block.data(), open[k].block.size());
                if (open[k].got < 0)
                    errors.push_back({open[k].index, errno ? errno : EIO});
                else
                    readable.push_back(k);
            }
            // Each file joins the first part whose first file read the same.
            std::vector<std::vector<std::size_t>> parts;
            for (std::size_t k : readable) {
                auto same = std::find_if(parts.begin(), parts.end(), [&](const std::vector<std::size_t> &p) {
                    const open_file &o = open[p.front()];
                    return o.got == open[k].got &&
                           std::equal(o.block.begin(), o.block.begin() + o.got, open[k].block.begin());
                });
                if (same == parts.end())
                    parts.push_back({k});
                else
                    same->push_back(k);
            }
            for (std::vector<std::size_t> &p : parts) {
                if (p.size() < 2) continue;
                (open[p.front()].got == 0 ? done : next).push_back(std::move(p));
            }
        }
        live = std::move(next);
    }
    std::vector<std::vector<std::size_t>> classes;
    for (const std::vector<std::size_t> &c : done) {
        classes.emplace_back();
        for (std::size_t k : c) classes.back().push_back(open[k].index);
    }
    return classes;
}

// The classes of equal bytes among files of equal hashes, any number of
// them: each round takes the first file as the one the others are compared
// with, side by side in chunks (on threads when there are several); files
// that differ from it go to the next round.
std::vector<std::vector<std::size_t>> equal_classes_of_many(const std::vector<content_file> &files,
                                                            std::vector<std::size_t> pending,
                                                            std::vector<read_error> &errors) {
    std::vector<std::vector<std::size_t>> classes;
    while (pending.size() >= 2) {
        if (pending.size() <= side_by_side) {
            for (auto &c : equal_classes(files, pending, errors)) classes.push_back(std::move(c));
            break;
        }
        const std::size_t first = pending.front();
        const std::size_t per_chunk = side_by_side - 1, chunks = (pending.size() - 1 + per_chunk - 1) / per_chunk;
        std::vector<std::vector<std::vector<std::size_t>>> found(chunks);
        std::vector<std::vector<read_error>> chunk_errors(chunks);
        for_each_on_threads(
            chunks,
            [&](std::size_t c) {
                std::vector<std::size_t> members{first};
                for (std::size_t k = 1 + c * per_chunk; k < pending.size() && k < 1 + (c + 1) * per_chunk; ++k)
                    members.push_back(pending[k]);
                found[c] = equal_classes(files, members, chunk_errors[c]);
            },
            1);
        std::vector<bool> failed(files.size());
        int first_failed = 0;  // its errno
        for (const auto &e : chunk_errors)
            for (const read_error &r : e) {
                if (r.file == first) {
                    first_failed = r.err;
                    continue;
                }
                errors.push_back(r);
                failed[r.file] = true;
            }
        std::vector<std::size_t> same{first}, left;
        for (const auto &chunk : found)
            for (const auto &c : chunk)
                if (c.front() == first)
                    same.insert(same.end(), c.begin() + 1, c.end());
        std::vector<bool> placed(files.size());
        for (std::size_t i : same) placed[i] = true;
        if (first_failed) {
            // The file compared with could not be read: it is told once, and
            // the others are compared again among themselves.
            errors.push_back({first, first_failed});
            same.clear();
            std::fill(placed.begin(), placed.end(), false);
        }
        for (std::size_t k = 1; k < pending.size(); ++k)
            if (!placed[pending[k]] && !failed[pending[k]]) left.push_back(pending[k]);
        if (same.size() >= 2) classes.push_back(std::move(same));
        pending = std::move(left);
    }
    return classes;
}

}  // namespace

std::vector<std::vector<std::size_t>> same_content_groups(
    const std::vector<content_file> &files, const std::function<void(const std::string &, int)> &on_error) {
    std::map<std::uint64_t, std::vector<std::size_t>> by_size;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (files[i].size > 0) by_size[files[i].size].push_back(i);

    // Sizes shared by a few files are compared at once; the files of sizes
    // shared by many are hashed first (every file on a thread of the pool),
    // and only files of equal hashes are compared.
    std::vector<std::vector<std::size_t>> units;  // sets of files to compare
    std::vector<std::size_t> to_hash;
    for (auto &[size, members] : by_size) {
        if (members.size() < 2) continue;
        if (members.size() <= side_by_side)
            units.push_back(std::move(members));
        else
            to_hash.insert(to_hash.end(), members.begin(), members.end());
    }
    std::vector<std::optional<XXH64_hash_t>> hashes(to_hash.size());
    std::vector<int> hash_errors(to_hash.size());
    for_each_on_threads(to_hash.size(), [&](std::size_t k) {
        thread_local std::vector<unsigned char> buffer(hash_block);
        hashes[k] = hash_of(files[to_hash[k]].host_path, buffer, hash_errors[k]);
    });
    std::vector<read_error> errors;
    std::map<std::pair<std::uint64_t, XXH64_hash_t>, std::vector<std::size_t>> by_hash;
    for (std::size_t k = 0; k < to_hash.size(); ++k) {
        if (hashes[k])
            by_hash[{files[to_hash[k]].size, *hashes[k]}].push_back(to_hash[k]);
        else
            errors.push_back({to_hash[k], hash_errors[k]});
    }
    std::vector<std::vector<std::size_t>> groups;
    for (auto &[key, candidates] : by_hash) {
        if (candidates.size() < 2) continue;
        if (candidates.size() <= side_by_side)
            units.push_back(std::move(candidates));
        else
            for (auto &c : equal_classes_of_many(files, std::move(candidates), errors)) groups.push_back(std::move(c));
    }
    std::vector<std::vector<std::vector<std::size_t>>> found(units.size());
    std::vector<std::vector<read_error>> unit_errors(units.size());
    for_each_on_threads(
        units.size(), [&](std::size_t u) { found[u] = equal_classes(files, units[u], unit_errors[u]); }, 4);
    for (std::size_t u = 0; u < units.size(); ++u) {
        for (auto &c : found[u]) groups.push_back(std::move(c));
        errors.insert(errors.end(), unit_errors[u].begin(), unit_errors[u].end());
    }
    std::sort(errors.begin(), errors.end(), [](const read_error &a, const read_error &b) { return a.file < b.file; });
    for (const read_error &e : errors) on_error(files[e.file].host_path, e.err);
    for (auto &g : groups) std::sort(g.begin(), g.end());
    std::sort(groups.begin(), groups.end());
    return groups;
}

std::vector<std::vector<std::size_t>> equal_content_classes(
    const std::vector<content_file> &files, const std::vector<std::size_t> &members,
    const std::function<void(const std::string &, int)> &on_error) {
    std::vector<read_error> errors;
    auto classes = equal_classes_of_many(files, members, errors);
    for (const read_error &e : errors) on_error(files[e.file].host_path, e.err);
    return classes;
}
