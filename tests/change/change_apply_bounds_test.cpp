// Carrying out change plans on files and names that must not be trusted:
// a .dir, .EXT or dirs.dat longer than such a file can be is damaged (named,
// never read whole, never written); a move's .EXT steps match an entry by
// padded form and write it under the padded name; a stored name that leaves
// its area names no download file.
#include "app/change/change_apply.h"
#include "app/bbsdata/dir_read_at.h"
#include "app/bbsdata/ext_stream.h"
#include "tests/fileops/bbs_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace fixture;

namespace {

struct bounds_bbs {
    temp_bbs bbs;
    bounds_bbs() {
        bbs.add_area("A");
        bbs.add_area("B");
        write_file(bbs.dir_file(0), dir_bytes(1, {make_record("X       .ZIP", "x", 1)}));
        write_file(bbs.dir_file(1), dir_bytes(0, {}));
        bbs.write_dirs_dat();
    }
    change_plan plan() const { return change_plan(bbs.areas.data(), static_cast<int>(bbs.areas.size())); }
    plan_result apply(const change_plan &p) const { return apply_plan(bbs.config, p); }
};

// n entries of an empty text each.
bytes empty_entries(std::size_t n) {
    const bytes one = ext_entry_bytes("E       .ZIP", "");
    bytes out;
    out.reserve(one.size() * n);
    for (std::size_t i = 0; i < n; ++i) out.insert(out.end(), one.begin(), one.end());
    return out;
}

// The header of an entry of "X       .ZIP" declaring 65,535 bytes of text.
bytes ext_entry_declared_header() {
    bytes h(ext_header_size, 0);
    const char name[] = "X       .ZIP";
    std::copy(name, name + 12, h.begin());
    h[ext_name_size] = 0xFF;
    h[ext_name_size + 1] = 0xFF;
    return h;
}

void make_sparse(const fs::path &p, std::uint64_t size) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    ::close(fd);
}

struct bound_case {
    const char *name;
    std::function<fs::path(const bounds_bbs &)> prepare;  // the file the step meets
    std::function<void(const bounds_bbs &, change_plan &)> make;
    step_result::code_t expected;
};

const bound_case bound_cases[] = {
    {"ExtWithAsManyEntriesAsAnAreaHasRecordsIsChanged",
     [](const bounds_bbs &b) {
         write_file(b.bbs.ext_file(0), empty_entries(65535));
         return b.bbs.ext_file(0);
     },
     [](const bounds_bbs &, change_plan &p) { plan_put_ext(p, 0, 0, 0, "X       .ZIP", "x"); }, step_result::done},
    {"ExtWithOneEntryMoreIsDamaged",
     [](const bounds_bbs &b) {
         write_file(b.bbs.ext_file(0), empty_entries(65536));
         return b.bbs.ext_file(0);
     },
     [](const bounds_bbs &, change_plan &p) { plan_put_ext(p, 0, 0, 0, "X       .ZIP", "x"); }, step_result::damaged},
    {"ExtTooLongForSoundEntriesIsDamaged",
     [](const bounds_bbs &b) {
         // Fewer entries than an area has records, each of the longest
         // (damaged) length, together longer than any sound file: sparse
         // but for the headers.
         const std::uint64_t extent = ext_header_size + 65535;
         const std::uint64_t n = ext_image_limit / extent + 1;
         make_sparse(b.bbs.ext_file(0), n * extent);
         const int fd = ::open(b.bbs.ext_file(0).c_str(), O_WRONLY);
         EXPECT_GE(fd, 0);
         const bytes header = ext_entry_declared_header();
         for (std::uint64_t i = 0; i < n; ++i)
             EXPECT_EQ(::pwrite(fd, header.data(), header.size(), static_cast<off_t>(i * extent)),
                       static_cast<ssize_t>(header.size()));
         ::close(fd);
         return b.bbs.ext_file(0);
     },
     [](const bounds_bbs &, change_plan &p) { plan_remove_ext(p, 0, 0, 0, "X       .ZIP"); }, step_result::damaged},
    {"TheSourceOfACopiedEntryIsDamaged",
     [](const bounds_bbs &b) {
         write_file(b.bbs.ext_file(0), empty_entries(65536));
         return b.bbs.ext_file(0);
     },
     [](const bounds_bbs &, change_plan &p) { plan_copy_ext(p, 0, 0, 0, 1, "E       .ZIP"); }, step_result::damaged},
    {"DirBeyondItsHeaderAnd65535RecordsIsDamaged",
     [](const bounds_bbs &b) {
         make_sparse(b.bbs.dir_file(0), dir_image_limit + 1);
         return b.bbs.dir_file(0);
     },
     [](const bounds_bbs &, change_plan &p) { plan_sort_records(p, 0, 0, 0, 0); }, step_result::damaged},
    {"DirsDatBeyondOneMegabyteIsDamaged",
     [](const bounds_bbs &b) {
         make_sparse(b.bbs.dirs_dat(), (1u << 20) + 1);
         return b.bbs.dirs_dat();
     },
     [](const bounds_bbs &, change_plan &p) { plan_remove_area(p, 0, 0, 1); }, step_result::damaged},
};

// What changes when a file is written or replaced: its inode, size and
// modification time (read without reading the file, which may be huge).
struct file_mark {
    ino_t inode = 0;
    off_t size = 0;
    long long mtime_ns = 0;
    bool operator==(const file_mark &) const = default;
};

file_mark mark_of(const fs::path &p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return {st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
}

class ApplyBounds : public ::testing::TestWithParam<bound_case> {};

TEST_P(ApplyBounds, ADamagedFileIsNamedAndLeftAsItIs) {
    bounds_bbs b;
    const fs::path file = GetParam().prepare(b);
    const file_mark before = mark_of(file);
    const bytes target_ext = fs::exists(b.bbs.ext_file(1)) ? read_file(b.bbs.ext_file(1)) : bytes{};
    change_plan p = b.plan();
    GetParam().make(b, p);
    const plan_result r = b.apply(p);
    ASSERT_EQ(r.steps.size(), 1u);
    EXPECT_EQ(r.steps[0].code, GetParam().expected);
    if (GetParam().expected == step_result::damaged) {
        EXPECT_EQ(r.steps[0].file, file.string());
        EXPECT_TRUE(r.steps[0].failure());
        EXPECT_TRUE(mark_of(file) == before) << "the damaged file was written";
        EXPECT_EQ(fs::exists(b.bbs.ext_file(1)) ? read_file(b.bbs.ext_file(1)) : bytes{}, target_ext);
    } else {
        EXPECT_FALSE(mark_of(file) == before) << "the file was not changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ApplyBounds, ::testing::ValuesIn(bound_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// A .dir file one byte beyond its bound is neither sorted nor changed; one
// byte less and the sort and a removal work as on any other, and the bytes
// behind the count go with the first rewrite.
TEST(ApplyAtTheBound, ADirOneByteBeyondIsLeftAsItIsOneByteLessIsChanged) {
    bounds_bbs b;
    const std::vector<file_record> r = {make_record("C       .ZIP", "c", 3), make_record("A       .ZIP", "a", 1),
                                        make_record("B       .ZIP", "b", 2)};
    bytes image = dir_bytes(3, r);
    image.resize(dir_image_limit + 1, 'q');
    write_file(b.bbs.dir_file(0), image);
    change_plan p = b.plan();
    plan_sort_records(p, 0, 0, 0, 0);
    plan_remove_record(p, 1, 0, 0, identity_of(r[0], 1));
    plan_insert_record(p, 2, 0, 0, make_record("NEW     .ZIP", "new", 5));
    const plan_result beyond = b.apply(p);
    for (const step_result &s : beyond.steps) {
        EXPECT_EQ(s.code, step_result::damaged);
        EXPECT_EQ(s.file, b.bbs.dir_file(0).string());
    }
    EXPECT_EQ(read_file(b.bbs.dir_file(0)), image);

    image.resize(dir_image_limit);
    write_file(b.bbs.dir_file(0), image);
    change_plan sort = b.plan();
    plan_sort_records(sort, 0, 0, 0, 0);
    EXPECT_EQ(b.apply(sort).steps.at(0).code, step_result::done);
    const dir_image sorted{read_file(b.bbs.dir_file(0))};
    EXPECT_EQ(sorted.record(1).bytes, r[1].bytes);
    EXPECT_EQ(sorted.bytes.size(), 4 * dir_record_size);
    change_plan removal = b.plan();
    plan_remove_record(removal, 0, 0, 0, identity_of(sorted.record(1), 1));
    EXPECT_EQ(b.apply(removal).steps.at(0).code, step_result::done);
    const bytes after = read_file(b.bbs.dir_file(0));
    EXPECT_EQ(after, dir_bytes(2, {r[2], r[0]}));
}

// A move's .EXT steps: an entry stored unpadded ("x.zip") is the padded
// record's, and arrives under the padded name; other steps match exactly.
TEST(ApplyByPaddedForm, TheMovedEntryIsFoundByPaddedFormAndWrittenPadded) {
    bounds_bbs b;
    write_file(b.bbs.ext_file(0), concat({ext_entry_bytes("x.zip", "unpadded\r\n"), ext_entry_bytes("Y       .ZIP", "y\r\n")}));
    write_file(b.bbs.ext_file(1), {});
    change_plan p = b.plan();
    plan_copy_ext(p, 0, 0, 0, 1, "X       .ZIP").by_padded_form = true;
    plan_remove_ext(p, 0, 1, 0, "X       .ZIP").by_padded_form = true;
    const plan_result r = b.apply(p);
    EXPECT_EQ(r.steps[0].code, step_result::done);
    EXPECT_EQ(r.steps[1].code, step_result::done);
    EXPECT_EQ(read_file(b.bbs.ext_file(1)), ext_entry_bytes("X       .ZIP", "unpadded\r\n"));
    EXPECT_EQ(read_file(b.bbs.ext_file(0)), ext_entry_bytes("Y       .ZIP", "y\r\n"));
}

TEST(ApplyByPaddedForm, WithoutItOnlyTheSameBytesMatch) {
    bounds_bbs b;
    const bytes image = ext_entry_bytes("x.zip", "unpadded\r\n");
    write_file(b.bbs.ext_file(0), image);
    write_file(b.bbs.ext_file(1), {});
    change_plan p = b.plan();
    plan_copy_ext(p, 0, 0, 0, 1, "X       .ZIP");
    plan_remove_ext(p, 0, 1, 0, "X       .ZIP");
    const plan_result r = b.apply(p);
    EXPECT_EQ(r.steps[0].code, step_result::not_needed);
    EXPECT_EQ(read_file(b.bbs.ext_file(1)), bytes{});
    EXPECT_EQ(read_file(b.bbs.ext_file(0)), image);
}

// A foreign name that would reach a file of the area itself ("..\A\X.ZIP"
// from A's directory): the download steps find nothing there and touch it
// not.
TEST(ApplyForeignName, NamesNoDownloadFile) {
    bounds_bbs b;
    write_text(b.bbs.download(0) / "X.ZIP", "x data");
    for (const char *name : {"..\\A\\X.ZIP", "../A/X.ZIP", "C:X.ZIP"}) {
        SCOPED_TRACE(name);
        change_plan p = b.plan();
        plan_copy_download(p, 0, 0, 0, 1, name);
        plan_delete_download(p, 1, 0, 0, name);
        const plan_result r = b.apply(p);
        EXPECT_EQ(r.steps[0].code, step_result::not_needed);
        EXPECT_EQ(r.steps[1].code, step_result::not_needed);
        EXPECT_TRUE(fs::is_empty(b.bbs.download(1)));
        EXPECT_EQ(read_file(b.bbs.download(0) / "X.ZIP"), bytes({'x', ' ', 'd', 'a', 't', 'a'}));
    }
}

}  // namespace
