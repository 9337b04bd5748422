#include "platform/listing_memo.h"
#include "platform/path.h"
#include "platform/write_gate.h"
#include "tools/samplebbs/scratch_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What a fresh listing of the directory answers: the byte-wise smallest
// entry equal to the name without regard to case.
std::optional<std::string> listed_now(const std::string &dir, const std::string &name) {
    std::optional<std::string> best;
    for (const auto &e : fs::directory_iterator(dir)) {
        const std::string entry = e.path().filename().string();
        if (pf_same_ignoring_case(entry, name) && (!best || entry < *best)) best = entry;
    }
    return best;
}

// A name of a few letters in a random case, so that case variants meet.
std::string random_name(std::mt19937 &rng) {
    static const char *const bases[] = {"a.zip", "b.zip", "readme", "ab", "x.arj"};
    std::string n = bases[rng() % 5];
    for (char &c : n)
        if (rng() % 2) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return n;
}

TEST(listing_memo, follows_every_change_made_through_the_gate) {
    // Random creations, removals, renames, links and directories through the
    // gate; after each, every name is looked up in the memo and compared with
    // a fresh listing.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        scratch_dir dir;
        const std::string d = dir.path() + "/FILES", other = dir.path() + "/OTHER";
        fs::create_directories(d);
        fs::create_directories(other);
        std::mt19937 rng(seed);
        const pf_listing_scope scope;
        for (int step = 0; step < 60; ++step) {
            const std::string a = random_name(rng), b = random_name(rng);
            const std::string pa = d + "/" + a, pb = d + "/" + b;
            switch (rng() % 7) {
            case 0:
            case 1:
                if (int fd = pf_disk_open(pa.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644); fd >= 0) ::close(fd);
                break;
            case 2:
                pf_disk_unlink(pa.c_str());
                break;
            case 3:
                pf_disk_rename(pa.c_str(), pb.c_str());
                break;
            case 4:
                pf_disk_link(pa.c_str(), pb.c_str());
                break;
            case 5:  // out of the directory and back in
                if (rng() % 2)
                    pf_disk_rename(pa.c_str(), (other + "/" + a).c_str());
                else
                    pf_disk_rename((other + "/" + a).c_str(), pa.c_str());
                break;
            case 6:
                if (pf_disk_mkdir(pa.c_str(), 0755) != 0) pf_disk_rmdir(pa.c_str());
                break;
            }
            for (int q = 0; q < 8; ++q) {
                const std::string name = random_name(rng);
                EXPECT_EQ(pf_find_ignoring_case(d, name), listed_now(d, name))
                    << "seed " << seed << " step " << step << " name " << name;
                EXPECT_EQ(pf_find_ignoring_case(other, name), listed_now(other, name));
            }
        }
    }
}

TEST(listing_memo, lists_a_directory_once_per_scope_and_afresh_after) {
    scratch_dir dir;
    dir.write("FILES/doom.zip", "x");
    const std::string d = dir.path() + "/FILES";
    {
        const pf_listing_scope scope;
        const unsigned long before = pf_listings_read();
        for (int i = 0; i < 100; ++i) {
            EXPECT_EQ(pf_find_ignoring_case(d, "DOOM.ZIP"), std::optional<std::string>("doom.zip"));
            EXPECT_EQ(pf_find_ignoring_case(d, "QUAKE.ZIP"), std::nullopt);
        }
        {
            const pf_listing_scope inner;  // a nested scope keeps what the outer one read
            EXPECT_TRUE(pf_find_ignoring_case(d, "Doom.Zip"));
        }
        EXPECT_TRUE(pf_find_ignoring_case(d, "doom.ZIP"));
        EXPECT_EQ(pf_listings_read() - before, 1u);
        // The resolver goes through the same memo.
        EXPECT_EQ(pf_resolve_path(d + "/DOOM.ZIP"), std::optional<std::string>(d + "/doom.zip"));
        EXPECT_EQ(pf_listings_read() - before, 1u);
    }
    // A file made past the gate is seen once the scope has ended.
    dir.write("FILES/quake.zip", "x");
    EXPECT_EQ(pf_find_ignoring_case(d, "QUAKE.ZIP"), std::optional<std::string>("quake.zip"));
    const unsigned long before = pf_listings_read();
    pf_find_ignoring_case(d, "QUAKE.ZIP");
    EXPECT_EQ(pf_listings_read() - before, 1u);  // outside a scope every lookup lists
}

}  // namespace
