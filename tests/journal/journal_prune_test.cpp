// The journal's bound on its size counts what each entry's files take on
// disk, whatever its manifest claims: a manifest that claims 2^64-1 bytes
// neither wraps the total nor stops the pruning, and one that claims little
// does not hide what its files take.
#include "app/journal/journal_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void entry(const fs::path &root, int n, const std::string &claimed, std::size_t kept_bytes) {
    const fs::path dir = root / std::to_string(n);
    fs::create_directories(dir);
    std::ofstream(dir / "manifest") << "ambrel-journal 1\ntime 1\nbytes " << claimed << "\noperation x\nend\n";
    std::ofstream(dir / "k1") << std::string(kept_bytes, 'k');
}

struct prune_case {
    const char *name;
    const char *claimed_oldest, *claimed_middle;
    std::vector<int> left;
};

class JournalPrune : public ::testing::TestWithParam<prune_case> {};

TEST_P(JournalPrune, CountsTheFilesOnDisk) {
    const fs::path root = fs::temp_directory_path() / ("ambrel-prune-" + std::to_string(::getpid()) + GetParam().name);
    fs::remove_all(root);
    entry(root, 1, GetParam().claimed_oldest, 10);
    entry(root, 2, GetParam().claimed_middle, 5000);
    entry(root, 3, "10", 10);
    journal_limits limits;
    limits.entries = 50;
    limits.bytes = 1000;
    journal_prune(root.string(), limits);
    std::vector<int> left;
    for (int n = 1; n <= 3; ++n)
        if (fs::exists(root / std::to_string(n))) left.push_back(n);
    EXPECT_EQ(left, GetParam().left);
    fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Claims, JournalPrune,
                         ::testing::Values(prune_case{"honest", "10", "5000", {3}},
                                           prune_case{"oldest_claims_2_64_minus_1", "18446744073709551615", "2", {3}},
                                           prune_case{"middle_claims_nothing", "10", "0", {3}},
                                           prune_case{"both_claim_the_most", "18446744073709551615",
                                                      "18446744073709551615", {3}}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
