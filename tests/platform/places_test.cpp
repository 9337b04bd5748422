// The saved place to come back to after a child program.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/child.h"
#include "tools/samplebbs/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(SavedPlace, ComesBackToTheSameDirectoryEvenWhenRenamed) {
    scratch_dir dir;
    dir.mkdir("before");
    dir.mkdir("elsewhere");
    cwd_guard keep(dir / "before");
    pf_saved_place place;
    ASSERT_TRUE(place.valid());
    fs::current_path(dir / "elsewhere");
    fs::rename(dir / "before", dir / "after");
    ASSERT_TRUE(place.restore());
    EXPECT_EQ(fs::current_path(), fs::path(dir / "after"));
}

}  // namespace
