// A .dir far longer than its header and 65,535 records (a sparse 40 GB file
// with a sound header), and likewise an .EXT file and dirs.dat of 40 GB: the
// operations that rewrite them name them in a box, never read them whole,
// never copy them, and do not run out of memory.
#include "app/areas/manage_areas.h"
#include "app/bbsdata/dir_image.h"
#include "app/fileops/delete.h"
#include "app/fileops/move.h"
#include "app/fileops/sort_areas.h"
#include "tests/fileops/ops_fixture.h"
#include "platform/path.h"

#include <cstdio>
#include <fcntl.h>

using namespace fixture;

namespace {

constexpr std::uint64_t huge_size = 40ull << 30;

void make_huge(const fs::path &p) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(huge_size)), 0);
    ::close(fd);
}

// Runs an operation in a child whose address space is bounded far below
// the file's size: 1 GB more than it uses already (a sanitizer build reserves
// much); 0 when it ended and showed the box naming the file.
int run_bounded(const std::function<void()> &operation, const std::string &box_text) {
    return in_child([&] {
        std::FILE *statm = std::fopen("/proc/self/statm", "r");
        unsigned long long pages = 0;
        if (!statm || std::fscanf(statm, "%llu", &pages) != 1) return 8;
        std::fclose(statm);
        const rlim_t room = pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE)) + (1ull << 30);
        const struct rlimit as = {room, room};
        if (::setrlimit(RLIMIT_AS, &as) != 0) return 9;
        operation();
        if (headless_keys_left() != 0) return 2;
        for (const window_snapshot &w : deleted_windows::seen)
            if (w.tile_title == " Any Key To Continue ") {
                std::string all;
                for (int r = 1; r <= w.vs_rows; ++r) all += w.text(r);
                if (all.find(box_text) != std::string::npos) return 0;
            }
        return 1;
    });
}

void expect_sparse(const fs::path &p) {
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(static_cast<std::uint64_t>(st.st_size), huge_size);
    EXPECT_LT(static_cast<std::uint64_t>(st.st_blocks) * 512, 1u << 20) << "the file became dense";
}

struct HugeDirTest : OperationTest {
    void SetUp() override {
        OperationTest::SetUp();
        bbs.add_area("HUGE");
        bbs.add_area("OTHER");
        write_file(bbs.dir_file(0), dir_bytes(2, numbered(2)));
        const int fd = ::open(bbs.dir_file(0).c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(huge_size)), 0);
        ::close(fd);
        write_file(bbs.dir_file(1), dir_bytes(1, numbered(1, 50)));
        for (int i = 1; i <= 2; ++i) write_text(bbs.download(0) / ("FILE000" + std::to_string(i) + ".ZIP"), "x");
    }
    int run_bounded(const std::function<void(directory_record *)> &operation) {
        auto t = table();
        return ::run_bounded([&] { operation(t.data()); }, "File Damaged: " + pf_dos_form(bbs.dir_file(0).string()));
    }
    void expect_untouched() const {
        expect_sparse(bbs.dir_file(0));
        for (const auto &e : fs::directory_iterator(bbs.root / "data"))
            EXPECT_NE(e.path().filename().string()[0], '.') << "left behind: " << e.path();
    }
};

}  // namespace

TEST_F(HugeDirTest, SortNamesTheFileInABox) {
    keys({key::enter, key::home, key::enter, key::space});  // by name, the first area, the box's key
    EXPECT_EQ(run_bounded([&](directory_record *t) { sort_one_area(bbs.config, t, count()); }), 0);
    expect_untouched();
}

TEST_F(HugeDirTest, DeleteNamesTheFileInABox) {
    keys({key::home, key::enter, key::space, key::enter, key::space});  // area, tag file 1, Enter, the box's key
    EXPECT_EQ(run_bounded([&](directory_record *t) { delete_tagged_files(bbs.config, t, count()); }), 0);
    expect_untouched();
    EXPECT_TRUE(fs::exists(bbs.download(0) / "FILE0001.ZIP"));
}

TEST_F(HugeDirTest, MoveFromItNamesTheFileInABox) {
    keys({key::home, key::enter, key::space, key::enter, key::space});
    EXPECT_EQ(run_bounded([&](directory_record *t) { move_tagged_files(bbs.config, t, count()); }), 0);
    expect_untouched();
    EXPECT_EQ(read_file(bbs.dir_file(1)), dir_bytes(1, numbered(1, 50)));
}

TEST_F(HugeDirTest, MoveIntoItNamesTheFileInABox) {
    // From OTHER: its file, then the target HUGE (first in the list).
    keys({key::home, key::down, key::enter, key::space, key::enter, key::home, key::enter, key::space});
    EXPECT_EQ(run_bounded([&](directory_record *t) { move_tagged_files(bbs.config, t, count()); }), 0);
    expect_untouched();
    EXPECT_EQ(read_file(bbs.dir_file(1)), dir_bytes(1, numbered(1, 50)));
}

// An .EXT file of 40 GB of zeros: more entries than an area can have. The
// entry of a deleted or moved record is not looked for beyond them, and the
// file is never rewritten.
struct HugeExtTest : OperationTest {
    void SetUp() override {
        OperationTest::SetUp();
        bbs.add_area("AREA");
        bbs.add_area("OTHER");
        std::vector<file_record> recs = numbered(2);
        for (file_record &r : recs) r.set_flags(file_record::extended_description_bit);
        write_file(bbs.dir_file(0), dir_bytes(2, recs));
        write_file(bbs.dir_file(1), dir_bytes(0, {}));
        make_huge(bbs.ext_file(0));
    }
    std::string box() const { return "File Damaged: " + pf_dos_form(bbs.ext_file(0).string()); }
};

TEST_F(HugeExtTest, DeleteNamesTheFileInABox) {
    keys({key::home, key::enter, key::space, key::enter, key::down, key::enter, key::space});  // record only
    auto t = table();
    EXPECT_EQ(run_bounded([&] { delete_tagged_files(bbs.config, t.data(), count()); }, box()), 0);
    expect_sparse(bbs.ext_file(0));
}

TEST_F(HugeExtTest, MoveNamesTheFileInABoxAndKeepsTheRecord) {
    keys({key::home, key::enter, key::space, key::enter, key::home, key::down, key::enter, key::space});
    auto t = table();
    EXPECT_EQ(run_bounded([&] { move_tagged_files(bbs.config, t.data(), count()); }, box()), 0);
    expect_sparse(bbs.ext_file(0));
    EXPECT_EQ(dir_image{read_file(bbs.dir_file(1))}.count(), 0u) << "the move was taken back";
    EXPECT_EQ(dir_image{read_file(bbs.dir_file(0))}.count(), 2u);
}

// dirs.dat of 40 GB: adding or deleting an area names it and leaves it.
TEST_F(HugeExtTest, ManagingAreasNamesADirsDatOfAnySize) {
    bbs.write_dirs_dat();
    make_huge(bbs.dirs_dat());
    keys({key::home, key::down, key::enter, key::home, key::enter, key::space});  // delete the first area
    auto t = table();
    EXPECT_EQ(run_bounded([&] { manage_file_areas(bbs.config, t.data(), count()); },
                          "File Damaged: " + pf_dos_form(bbs.dirs_dat().string())),
              0);
    expect_sparse(bbs.dirs_dat());
}
