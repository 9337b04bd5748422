// A .dir far longer than its header and 65,535 records (a sparse 40 GB file
// with a sound header): the operations that rewrite it name it in a box,
// never read it whole, never copy it, and do not run out of memory.
#include "app/fileops/delete.h"
#include "app/fileops/move.h"
#include "app/fileops/sort_areas.h"
#include "tests/fileops/ops_fixture.h"

#include <fcntl.h>

using namespace fixture;

namespace {

constexpr std::uint64_t huge_size = 40ull << 30;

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
    // Runs an operation in a child whose address space is bounded far below
    // the file's size; 0 when it ended and showed the damaged-file box.
    int run_bounded(const std::function<void(directory_record *)> &operation) {
        auto t = table();
        const std::string named = "File Damaged: " + bbs.dir_file(0).string();
        return in_child([&] {
            const struct rlimit as = {1ul << 30, 1ul << 30};
            if (::setrlimit(RLIMIT_AS, &as) != 0) return 9;
            operation(t.data());
            if (headless_keys_left() != 0) return 2;
            for (const std::string &m : message_texts())
                if (m.find(named) != std::string::npos) return 0;
            return 1;
        });
    }
    void expect_untouched() const {
        struct stat st {};
        ASSERT_EQ(::stat(bbs.dir_file(0).c_str(), &st), 0);
        EXPECT_EQ(static_cast<std::uint64_t>(st.st_size), huge_size);
        EXPECT_LT(static_cast<std::uint64_t>(st.st_blocks) * 512, 1u << 20) << "the file became dense";
        for (const auto &e : fs::directory_iterator(bbs.root / "data"))
            EXPECT_NE(e.path().filename().string()[0], '.') << "left behind: " << e.path();
    }
};

}  // namespace

TEST_F(HugeDirTest, SortNamesTheFileInABox) {
    keys({key::enter, key::home, key::enter, key::space});  // by name, the first area, the box's key
    EXPECT_EQ(run_bounded([&](directory_record *t) { sort_one_area(count(), t); }), 0);
    expect_untouched();
}

TEST_F(HugeDirTest, DeleteNamesTheFileInABox) {
    keys({key::home, key::enter, key::space, key::enter, key::space});  // area, tag file 1, Enter, the box's key
    EXPECT_EQ(run_bounded([&](directory_record *t) { delete_tagged_files(count(), t); }), 0);
    expect_untouched();
    EXPECT_TRUE(fs::exists(bbs.download(0) / "FILE0001.ZIP"));
}

TEST_F(HugeDirTest, MoveFromItNamesTheFileInABox) {
    keys({key::home, key::enter, key::space, key::enter, key::space});
    EXPECT_EQ(run_bounded([&](directory_record *t) { move_tagged_files(count(), t); }), 0);
    expect_untouched();
    EXPECT_EQ(read_file(bbs.dir_file(1)), dir_bytes(1, numbered(1, 50)));
}

TEST_F(HugeDirTest, MoveIntoItNamesTheFileInABox) {
    // From OTHER: its file, then the target HUGE (first in the list).
    keys({key::home, key::down, key::enter, key::space, key::enter, key::home, key::enter, key::space});
    EXPECT_EQ(run_bounded([&](directory_record *t) { move_tagged_files(count(), t); }), 0);
    expect_untouched();
    EXPECT_EQ(read_file(bbs.dir_file(1)), dir_bytes(1, numbered(1, 50)));
}
