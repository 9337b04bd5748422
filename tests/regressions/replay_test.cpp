// Replays every committed input of every fuzz target: the seed corpus under
// fuzz/corpus/<target>/ and the inputs of fixed findings under
// fuzz/regressions/<target>/. A target checks its own properties and aborts
// on a broken one, so a failure shows here as a crashed test with the
// target's message; the input being replayed is printed before each run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"

namespace fs = std::filesystem;

namespace {

const fs::path fuzz_dir = fs::path(AMBREL_SOURCE_DIR) / "fuzz";

std::vector<fs::path> inputs_of(const fs::path &dir) {
    std::vector<fs::path> files;
    if (fs::is_directory(dir))
        for (const auto &e : fs::directory_iterator(dir))
            if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string contents(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> target_names() {
    std::vector<std::string> names;
    for (const auto &[name, entry] : fuzz_registry()) names.push_back(name);
    return names;
}

class Replay : public ::testing::TestWithParam<std::string> {};

TEST_P(Replay, SeedsAndRegressionInputsKeepEveryProperty) {
    const std::string &name = GetParam();
    const fuzz_entry entry = fuzz_registry().at(name);
    const std::vector<fs::path> seeds = inputs_of(fuzz_dir / "corpus" / name);
    EXPECT_FALSE(seeds.empty()) << "no seed corpus for " << name;
    std::vector<fs::path> all = seeds;
    for (const fs::path &p : inputs_of(fuzz_dir / "regressions" / name)) all.push_back(p);
    for (const fs::path &p : all) {
        std::fprintf(stderr, "replaying %s/%s\n", name.c_str(), p.filename().c_str());
        const std::string bytes = contents(p);
        entry(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, Replay, ::testing::ValuesIn(target_names()),
                         [](const auto &info) { return info.param; });

// Every target file is registered, and every input directory belongs to one.
TEST(ReplayTargets, EachFileRegistersAndEachInputDirectoryHasATarget) {
    std::vector<std::string> files;
    for (const auto &e : fs::directory_iterator(fuzz_dir))
        if (e.path().extension() == ".cpp") files.push_back(e.path().stem().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, target_names());
    for (const char *kind : {"corpus", "regressions"}) {
        if (!fs::is_directory(fuzz_dir / kind)) continue;
        for (const auto &e : fs::directory_iterator(fuzz_dir / kind))
            EXPECT_TRUE(fuzz_registry().count(e.path().filename().string())) << kind << "/" << e.path().filename();
    }
}

}  // namespace
