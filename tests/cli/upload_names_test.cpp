// The run's index of recorded names that upload's duplicate check looks in:
// after areas are released into it, it names the same owners as a reading
// of every .dir file and the names the run recorded.
#include "app/bbsdata/names.h"
#include "app/cli/upload_names.h"
#include "tools/samplebbs/fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace {

std::string numbered(const char *stem, unsigned n) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%u.ZIP", stem, n % 100);
    return name;
}

TEST(upload_names, the_index_names_the_owners_a_reading_of_every_area_names) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(seed);
        // Names from a small pool, so that areas share many; some areas are
        // not of the run and are read for each question.
        auto pool_name = [&] { return numbered("F", rng() % 60); };
        std::vector<fixture_area> areas;
        std::vector<std::set<std::string>> recorded;  // padded names of each area
        const int n = 3 + static_cast<int>(rng() % 5);
        for (int a = 0; a < n; ++a) {
            fixture_area area{"Area " + std::to_string(a), "AREA" + std::to_string(a)};
            recorded.emplace_back();
            for (int k = static_cast<int>(rng() % 40); k > 0; --k) {
                const std::string name = pool_name();
                area.files.push_back({name, "d"});
                recorded.back().insert(padded_form(name));
            }
            areas.push_back(area);
        }
        scratch_dir dir;
        write_fixture_bbs(dir, "Test BBS", areas);
        cwd_guard cwd(dir.path());
        bbs_session bbs;
        ASSERT_TRUE(open_bbs(bbs));

        upload_names names(bbs);
        std::vector<int> run;
        for (int a = 0; a < n; ++a)
            if (rng() % 4) run.push_back(a);
        names.select(run);
        std::set<int> released;
        for (int a : run) {
            // The turn: some names recorded now (not in the .dir), then the
            // area goes into the index.
            std::unordered_set<std::string> since;
            for (int k = static_cast<int>(rng() % 4); k > 0; --k) {
                const std::string padded = padded_form(numbered("NEW", rng() % 10));
                if (names.names_of(a).names.insert(padded).second) since.insert(padded);
                recorded[static_cast<std::size_t>(a)].insert(padded);
            }
            names.release(a, since);
            released.insert(a);

            // Every name of the pool asked from each area of the BBS.
            std::unordered_set<std::string> asked;
            for (int k = 0; k < 60; ++k) asked.insert(padded_form(numbered("F", k)));
            for (int k = 0; k < 10; ++k) asked.insert(padded_form(numbered("NEW", k)));
            for (int from = 0; from < n; ++from) {
                if (!released.count(from) && std::find(run.begin(), run.end(), from) != run.end()) continue;
                const auto owners = names.owners_of(asked, from);
                for (const std::string &name : asked) {
                    std::vector<int> expected;
                    for (int other = 0; other < n; ++other)
                        if (other != from && recorded[static_cast<std::size_t>(other)].count(name)) {
                            // An area of the run not yet turned has only its .dir.
                            const bool turned = released.count(other) || std::find(run.begin(), run.end(), other) == run.end();
                            if (turned || name.rfind("NEW", 0) != 0) expected.push_back(other);
                        }
                    auto it = owners.find(name);
                    EXPECT_EQ(it == owners.end() ? std::vector<int>{} : it->second, expected)
                        << "seed " << seed << " asking for area " << from << " name " << name;
                }
            }
        }
    }
}

}  // namespace
