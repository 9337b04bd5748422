// A file written through the journal: its old content is in the entry
// before the new content is there, what it holds afterwards is recorded, a
// journal that cannot keep the old content leaves the file alone (and every
// later write of the operation too), a writer that fails leaves no entry.
#include "app/journal/journal.h"
#include "app/journal/journal_store.h"
#include "app/journal/journal_undo.h"
#include "platform/write_gate.h"
#include "tests/fileops/bbs_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

using namespace fixture;

struct journal_bbs {
    temp_bbs bbs;
    bytes old_content = dir_bytes(1, {make_record("OLD     .ZIP", "old", 1)});
    bytes new_content = dir_bytes(2, {make_record("NEW     .ZIP", "new", 2), make_record("OLD     .ZIP", "old", 1)});

    journal_bbs() {
        bbs.add_area("A");
        bbs.write_dirs_dat();
        write_file(file(), old_content);
    }
    fs::path file() const { return bbs.dir_file(0); }
    fs::path journal() const { return bbs.root / "data" / ".ambrel-journal"; }
    std::vector<history_row> history() const { return journal_history(bbs.config); }
};

// Puts new content under the path as a writer must: beside it, then
// renamed over it (the entry may hold the old file as a hard link).
bool replace_with(const fs::path &path, const bytes &content) {
    const fs::path beside = path.string() + ".new";
    write_file(beside, content);
    fs::rename(beside, path);
    return true;
}

// Every file of the journal's directory trees that holds `content`.
int journal_copies_of(const fs::path &journal, const bytes &content) {
    int n = 0;
    if (!fs::exists(journal)) return 0;
    for (const auto &e : fs::recursive_directory_iterator(journal))
        if (e.is_regular_file() && e.path().filename() != "manifest" && read_file(e.path()) == content) ++n;
    return n;
}

TEST(JournalWrite, TheOldContentIsKeptBeforeTheWriterRunsAndTheNewOneIsRecorded) {
    journal_bbs s;
    int kept_while_writing = -1;
    {
        journal_operation op("Write", s.bbs.config);
        const journal_write_result r = journal_write_host(s.file().string(), [&] {
            kept_while_writing = journal_copies_of(s.journal(), s.old_content);
            return replace_with(s.file(), s.new_content);
        });
        EXPECT_EQ(r, journal_write_result::written);
        ASSERT_TRUE(op.finish()) << op.failure();
    }
    EXPECT_EQ(kept_while_writing, 1) << "the entry holds the old content before the writer changes the file";
    const std::vector<history_row> h = s.history();
    ASSERT_EQ(h.size(), 1u);
    ASSERT_EQ(h[0].entry.files.size(), 1u);
    const journal_file &f = h[0].entry.files[0];
    EXPECT_EQ(read_file(fs::path(h[0].entry.dir) / f.kept), s.old_content);
    EXPECT_TRUE(f.after.present);
    EXPECT_EQ(f.after.size, s.new_content.size());
    EXPECT_EQ(f.after.hash, journal_hash(s.new_content.data(), s.new_content.size()));

    const undo_outcome u = journal_undo(s.bbs.config, 0, false);
    ASSERT_TRUE(u.ok) << u.error;
    EXPECT_EQ(read_file(s.file()), s.old_content);
}

// The hash the entry records: of the bytes given, of what the writer's
// hasher was fed (the file is then not read back), or of the file on disk.
TEST(JournalWrite, TheRecordedHashIsOfTheContentAsTheWriterKnowsIt) {
    struct hash_case {
        const char *name;
        std::function<journal_write_result(const journal_bbs &)> write;
        std::function<bytes(const journal_bbs &)> hashed;
    };
    const bytes declared = {'d', 'e', 'c', 'l', 'a', 'r', 'e', 'd'};
    const hash_case cases[] = {
        {"BytesReplacedByPath",
         [](const journal_bbs &s) {
             return journal_replace(s.file().string(), s.new_content.data(), s.new_content.size());
         },
         [](const journal_bbs &s) { return s.new_content; }},
        {"FileReadBackWithoutAHasher",
         [](const journal_bbs &s) {
             return journal_write_host(s.file().string(), [&] {
                 return replace_with(s.file(), s.new_content);
             });
         },
         [](const journal_bbs &s) { return s.new_content; }},
        {"TheHashersDigest",
         [&declared](const journal_bbs &s) {
             journal_hasher h;
             h.update(declared.data(), declared.size());
             return journal_write_host(
                 s.file().string(),
                 [&] {
                     return replace_with(s.file(), s.new_content);
                 },
                 &h);
         },
         [&declared](const journal_bbs &) { return declared; }},
    };
    for (const hash_case &c : cases) {
        SCOPED_TRACE(c.name);
        journal_bbs s;
        {
            journal_operation op("Write", s.bbs.config);
            EXPECT_EQ(c.write(s), journal_write_result::written);
            ASSERT_TRUE(op.finish()) << op.failure();
        }
        EXPECT_EQ(read_file(s.file()), s.new_content);
        const std::vector<history_row> h = s.history();
        ASSERT_EQ(h.size(), 1u);
        ASSERT_EQ(h[0].entry.files.size(), 1u);
        const bytes hashed = c.hashed(s);
        EXPECT_EQ(h[0].entry.files[0].after.hash, journal_hash(hashed.data(), hashed.size()));
        EXPECT_EQ(h[0].entry.files[0].after.size, s.new_content.size());
    }
}

TEST(JournalWrite, AFileWrittenTwiceKeepsItsFirstContentAndRecordsItsLast) {
    journal_bbs s;
    const bytes middle = dir_bytes(0, {});
    {
        journal_operation op("Write", s.bbs.config);
        EXPECT_EQ(journal_replace(s.file().string(), middle.data(), middle.size()), journal_write_result::written);
        EXPECT_EQ(journal_replace(s.file().string(), s.new_content.data(), s.new_content.size()),
                  journal_write_result::written);
        ASSERT_TRUE(op.finish()) << op.failure();
    }
    const std::vector<history_row> h = s.history();
    ASSERT_EQ(h.size(), 1u);
    ASSERT_EQ(h[0].entry.files.size(), 1u);
    EXPECT_EQ(read_file(fs::path(h[0].entry.dir) / h[0].entry.files[0].kept), s.old_content);
    EXPECT_EQ(h[0].entry.files[0].after.hash, journal_hash(s.new_content.data(), s.new_content.size()));
}

// The journal's first change fails (a full disk): the writer is never
// called, the file stays, and the operation writes nothing more even once
// the disk has room again.
TEST(JournalWrite, AJournalThatCannotKeepTheOldContentLeavesTheFileAlone) {
    journal_bbs s;
    bool writer_ran = false;
    {
        journal_operation op("Write", s.bbs.config);
        pf_gate_fail_at(1, ENOSPC, pf_fault_repeat::always);
        const journal_write_result first = journal_write_host(s.file().string(), [&] {
            writer_ran = true;
            return true;
        });
        pf_gate_reset();
        EXPECT_EQ(first, journal_write_result::journal_failed);
        EXPECT_NE(journal_failure().find(".ambrel-journal"), std::string::npos) << journal_failure();
        EXPECT_EQ(journal_replace(s.file().string(), s.new_content.data(), s.new_content.size()),
                  journal_write_result::journal_failed)
            << "the operation refuses every later change";
        op.finish();
    }
    EXPECT_FALSE(writer_ran);
    EXPECT_EQ(read_file(s.file()), s.old_content);
    EXPECT_TRUE(s.history().empty());
}

TEST(JournalWrite, AWriterThatFailsLeavesNoEntry) {
    journal_bbs s;
    {
        journal_operation op("Write", s.bbs.config);
        EXPECT_EQ(journal_write_host(s.file().string(), [] { return false; }), journal_write_result::file_failed);
        EXPECT_EQ(journal_replace((s.bbs.root / "no such dir" / "x.dir").string(), s.new_content.data(),
                                  s.new_content.size()),
                  journal_write_result::file_failed);
        ASSERT_TRUE(op.finish());
        EXPECT_EQ(op.number(), 0);
    }
    EXPECT_TRUE(s.history().empty());
    EXPECT_FALSE(fs::exists(s.journal())) << "no journal directory for an operation that changed nothing";
    EXPECT_EQ(read_file(s.file()), s.old_content);
}

TEST(JournalWrite, WithNoOperationOpenTheFileIsOnlyWritten) {
    journal_bbs s;
    EXPECT_FALSE(journal_recording());
    EXPECT_EQ(journal_replace(s.file().string(), s.new_content.data(), s.new_content.size()),
              journal_write_result::written);
    EXPECT_EQ(read_file(s.file()), s.new_content);
    EXPECT_FALSE(fs::exists(s.journal()));
}

}  // namespace
