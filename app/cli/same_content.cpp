#include "app/cli/same_content.h"

#include "platform/file.h"

#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>

namespace {

constexpr std::size_t block = 1 << 20;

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

// 1 when the two files hold the same bytes, 0 when not, -1 when one could not be read.
int same_bytes(const std::string &a, const std::string &b, std::vector<unsigned char> &ba,
               std::vector<unsigned char> &bb) {
    pf_file fa = pf_open_host(a, pf_mode::read_only), fb = pf_open_host(b, pf_mode::read_only);
    if (!fa || !fb) return -1;
    for (;;) {
        const long na = pf_read(fa, ba.data(), ba.size()), nb = pf_read(fb, bb.data(), bb.size());
        if (na < 0 || nb < 0) return -1;
        if (na != nb || !std::equal(ba.begin(), ba.begin() + na, bb.begin())) return 0;
        if (na == 0) return 1;
    }
}

}  // namespace

std::vector<std::vector<std::size_t>> same_content_groups(
    const std::vector<content_file> &files, const std::function<void(const std::string &, int)> &on_error) {
    std::map<std::uint64_t, std::vector<std::size_t>> by_size;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (files[i].size > 0) by_size[files[i].size].push_back(i);

    std::vector<unsigned char> ba(block), bb(block);
    std::vector<std::vector<std::size_t>> groups;
    for (auto &[size, members] : by_size) {
        if (members.size() < 2) continue;
        std::map<XXH64_hash_t, std::vector<std::size_t>> by_hash;
        for (std::size_t i : members) {
            int err = 0;
            if (auto h = hash_of(files[i].host_path, ba, err))
                by_hash[*h].push_back(i);
            else
                on_error(files[i].host_path, err);
        }
        for (auto &[h, candidates] : by_hash) {
            if (candidates.size() < 2) continue;
            // Equal hashes are confirmed: each file joins the first class whose
            // first file has its bytes.
            std::vector<std::vector<std::size_t>> classes;
            for (std::size_t i : candidates) {
                bool placed = false;
                for (auto &c : classes) {
                    const int same = same_bytes(files[c.front()].host_path, files[i].host_path, ba, bb);
                    if (same < 0) {
                        on_error(files[i].host_path, errno ? errno : EIO);
                        placed = true;
                        break;
                    }
                    if (same == 1) {
                        c.push_back(i);
                        placed = true;
                        break;
                    }
                }
                if (!placed) classes.push_back({i});
            }
            for (auto &c : classes)
                if (c.size() >= 2) groups.push_back(std::move(c));
        }
    }
    for (auto &g : groups) std::sort(g.begin(), g.end());
    std::sort(groups.begin(), groups.end());
    return groups;
}
