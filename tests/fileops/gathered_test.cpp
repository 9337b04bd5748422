// Move and delete gather a run's answers into one plan. On random areas
// (random records and extended descriptions, random tags, random targets
// and choices) the gathered plan leaves every .dir, .EXT and download file
// byte for byte as carrying out one plan per answer does, and answers
// "already there" for the same files; a thousand files move with one
// replacement of each .dir and .EXT file; a target takes no more than its
// max_files; no insertion grows a count past 32,767.
#include "app/change/change_apply.h"
#include "app/bbsdata/dir_image.h"
#include "app/bbsdata/names.h"
#include "app/change/file_plans.h"
#include "tests/fileops/bbs_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <poll.h>
#include <random>
#include <set>
#include <sys/inotify.h>

using namespace fixture;

namespace {

constexpr int area_count = 4;

// The names records are drawn from; areas share some, so that targets
// already hold some of the moved names.
std::vector<std::string> name_pool() {
    std::vector<std::string> pool;
    for (int i = 0; i < 90; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%03d    .%s", i, i % 3 ? "ZIP" : "TXT");
        pool.emplace_back(name);
    }
    return pool;
}

std::string plain(const std::string &padded) {
    std::string n = padded;
    n.erase(std::remove(n.begin(), n.end(), ' '), n.end());
    if (!n.empty() && n.back() == '.') n.pop_back();
    return n;
}

// A random BBS, the same for the same seed: areas of 0..40 records with
// names unique within the area, random bytes, a third flagged with an entry
// in the .EXT file (which also holds entries of unflagged and unrecorded
// names), and most recorded files on disk.
struct random_bbs {
    temp_bbs bbs;
    std::vector<std::vector<file_record>> records;

    explicit random_bbs(std::uint32_t seed) {
        std::mt19937 rng(seed);
        const std::vector<std::string> pool = name_pool();
        for (int a = 0; a < area_count; ++a) {
            bbs.add_area("AREA" + std::to_string(a)).set_max_files(32767);
            std::vector<std::string> names = pool;
            std::shuffle(names.begin(), names.end(), rng);
            names.resize(rng() % 41);
            std::vector<file_record> rs;
            bytes ext;
            for (const std::string &n : names) {
                file_record r;
                for (auto &b : r.bytes) b = static_cast<unsigned char>(rng());
                r.set_filename(n);
                r.set_flags(rng() % 3 == 0 ? file_record::extended_description_bit : 0);
                rs.push_back(r);
                if (r.has_extended_description() || rng() % 8 == 0)
                    ext = concat({ext, ext_entry_bytes(n, "about " + n + std::string(rng() % 30, 'x'))});
                if (rng() % 10 < 7) write_text(bbs.download(a) / plain(n), "file " + n + " of area " + std::to_string(a));
            }
            if (rng() % 4 == 0) ext = concat({ext, ext_entry_bytes(pool[rng() % pool.size()], "unrecorded")});
            bytes behind(rng() % 3 * dir_record_size + rng() % 2 * 7);
            for (auto &b : behind) b = static_cast<unsigned char>(rng());
            write_file(bbs.dir_file(a), dir_bytes(static_cast<std::uint32_t>(rs.size()), rs, behind));
            if (!ext.empty() || rng() % 2) write_file(bbs.ext_file(a), ext);
            records.push_back(rs);
        }
        bbs.write_dirs_dat();
    }

    // Every file of the BBS by its path below the root, but dirs.dat (which
    // names the root, and which neither operation changes).
    std::map<fs::path, bytes> files() const {
        std::map<fs::path, bytes> out;
        for (const auto &e : fs::recursive_directory_iterator(bbs.root))
            if (e.is_regular_file() && e.path() != bbs.dirs_dat()) out[fs::relative(e.path(), bbs.root)] = read_file(e.path());
        return out;
    }
    dir_image dir(int a) const { return dir_image{read_file(bbs.dir_file(a))}; }
};

// The files that differ between two trees, with the first differing byte.
std::string differences(const std::map<fs::path, bytes> &a, const std::map<fs::path, bytes> &b) {
    std::string out;
    std::set<fs::path> paths;
    for (const auto &[p, c] : a) paths.insert(p);
    for (const auto &[p, c] : b) paths.insert(p);
    for (const fs::path &p : paths) {
        if (!a.count(p) || !b.count(p)) {
            out += p.string() + (a.count(p) ? " only gathered\n" : " only one by one\n");
            continue;
        }
        const bytes &x = a.at(p), &y = b.at(p);
        if (x == y) continue;
        std::size_t at = 0;
        while (at < x.size() && at < y.size() && x[at] == y[at]) ++at;
        out += p.string() + " differs from byte " + std::to_string(at) + " (sizes " + std::to_string(x.size()) + ", " +
               std::to_string(y.size()) + ")\n";
    }
    return out;
}

// The operator's answers of one run: the source, the tagged records in
// tagging order, and for each a target (move) or a choice (delete).
struct answers {
    int source = 0;
    std::vector<record_identity> tagged;
    std::vector<int> picks;
};

answers random_answers(const random_bbs &b, std::uint32_t seed) {
    std::mt19937 rng(seed * 31 + 1);
    answers a;
    a.source = static_cast<int>(rng() % area_count);
    const dir_image image = b.dir(a.source);
    std::vector<std::int16_t> tags(image.count());
    std::iota(tags.begin(), tags.end(), std::int16_t{1});
    std::shuffle(tags.begin(), tags.end(), rng);
    tags.resize(tags.empty() ? 0 : rng() % (tags.size() + 1));
    a.tagged = collect_tagged_identities(image, tags);
    for (std::size_t i = 0; i < a.tagged.size(); ++i) a.picks.push_back(static_cast<int>(rng() % area_count));
    return a;
}

// The way before gathering: for each answer the target's .dir file is
// searched for the name, and a plan of that one file is carried out.
std::vector<bool> move_one_plan_per_answer(const random_bbs &b, const answers &a) {
    std::vector<bool> moved;
    for (std::size_t i = 0; i < a.tagged.size(); ++i) {
        const record_identity &id = a.tagged[i];
        if (!find_record(b.dir(a.source), id)) {
            moved.push_back(false);
            continue;
        }
        const dir_image target = b.dir(a.picks[i]);
        bool exists = false;
        for (std::uint32_t k = 1; k <= target.count(); ++k)
            exists = exists || padded_form(target.record(k).filename()) == id.padded;
        moved.push_back(!exists);
        if (exists) continue;
        change_plan plan(b.bbs.areas.data(), area_count);
        plan_move_file(plan, 0, a.source, a.picks[i], id);
        const plan_result r = apply_plan(b.bbs.config, plan);
        EXPECT_TRUE(r.item_ok(plan, 0));
    }
    return moved;
}

std::vector<bool> move_gathered(const random_bbs &b, const answers &a) {
    std::vector<bool> moved;
    move_run run(b.bbs.areas.data(), area_count, a.source);
    for (std::size_t i = 0; i < a.tagged.size(); ++i) {
        const move_answer got = plan_move_answer(b.bbs.config, run, a.picks[i], a.tagged[i]);
        EXPECT_NE(got, move_answer::full);
        moved.push_back(got == move_answer::planned);
    }
    const plan_result r = apply_plan(b.bbs.config, run.plan);
    for (int item = 0; item < run.items; ++item) EXPECT_TRUE(r.item_ok(run.plan, item)) << item;
    return moved;
}

void delete_one_plan_per_answer(const random_bbs &b, const answers &a) {
    for (std::size_t i = 0; i < a.tagged.size(); ++i) {
        change_plan plan(b.bbs.areas.data(), area_count);
        plan_delete_file(plan, 0, a.source, a.tagged[i], a.picks[i] % 2 == 0);
        apply_plan(b.bbs.config, plan);
    }
}

void delete_gathered(const random_bbs &b, const answers &a) {
    change_plan plan(b.bbs.areas.data(), area_count);
    for (std::size_t i = 0; i < a.tagged.size(); ++i)
        plan_delete_file(plan, static_cast<int>(i), a.source, a.tagged[i], a.picks[i] % 2 == 0);
    apply_plan(b.bbs.config, plan);
}

// Renames into a directory (each replacement ends with one), by file name.
struct rename_watch {
    int fd;
    explicit rename_watch(const fs::path &dir) : fd(::inotify_init1(IN_NONBLOCK)) {
        ::inotify_add_watch(fd, dir.c_str(), IN_MOVED_TO);
    }
    ~rename_watch() { ::close(fd); }
    std::map<std::string, int> renamed() const {
        std::map<std::string, int> n;
        alignas(inotify_event) char buf[65536];
        for (;;) {
            const ssize_t got = ::read(fd, buf, sizeof buf);
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                const auto *e = reinterpret_cast<const inotify_event *>(buf + at);
                ++n[e->name];
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        return n;
    }
};

// Two areas: SRC with `moved` flagged records (each with an entry and a
// file) behind `others` more, and DST with `held` records.
struct bulk_bbs {
    temp_bbs bbs;
    std::vector<file_record> src, dst;
    bulk_bbs(int moved, int others, int held) {
        bbs.add_area("SRC").set_max_files(32767);
        bbs.add_area("DST").set_max_files(32767);
        bytes ext;
        for (int i = 0; i < moved + others; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "S%05d  .ZIP", i);
            file_record r = make_record(name, "source file", static_cast<unsigned>(i));
            r.set_flags(i < moved ? file_record::extended_description_bit : 0);
            src.push_back(r);
            if (i < moved) {
                ext = concat({ext, ext_entry_bytes(name, "more about it")});
                write_text(bbs.download(0) / plain(name), "data");
            }
        }
        for (int i = 0; i < held; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "D%05d  .ZIP", i);
            dst.push_back(make_record(name, "target file", static_cast<unsigned>(i)));
        }
        write_file(bbs.dir_file(0), dir_bytes(static_cast<std::uint32_t>(src.size()), src));
        write_file(bbs.dir_file(1), dir_bytes(static_cast<std::uint32_t>(dst.size()), dst));
        write_file(bbs.ext_file(0), ext);
        write_file(bbs.ext_file(1), ext_entry_bytes("D00000  .ZIP", "target's own"));
        bbs.write_dirs_dat();
    }
    std::vector<record_identity> first(int n) const {
        std::vector<record_identity> ids;
        for (int i = 0; i < n; ++i) ids.push_back(identity_of(src[static_cast<std::size_t>(i)], static_cast<std::uint32_t>(i + 1)));
        return ids;
    }
};

}  // namespace

TEST(GatheredMove, LeavesEveryByteAsOnePlanPerAnswer) {
    int moved_files = 0, skipped = 0;
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        random_bbs one_by_one(seed), gathered(seed);
        ASSERT_EQ(one_by_one.files().size(), gathered.files().size());
        const answers a = random_answers(one_by_one, seed);
        const std::vector<bool> before = move_one_plan_per_answer(one_by_one, a);
        const std::vector<bool> now = move_gathered(gathered, a);
        EXPECT_EQ(now, before) << "the same files are told to be there already";
        EXPECT_EQ(differences(gathered.files(), one_by_one.files()), "");
        moved_files += static_cast<int>(std::count(before.begin(), before.end(), true));
        skipped += static_cast<int>(std::count(before.begin(), before.end(), false));
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(moved_files, 150) << "the random runs hardly move anything";
    EXPECT_GT(skipped, 15) << "the random runs hardly meet a name already in the target";
}

TEST(GatheredDelete, LeavesEveryByteAsOnePlanPerAnswer) {
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        random_bbs one_by_one(seed), gathered(seed);
        const answers a = random_answers(one_by_one, seed);
        delete_one_plan_per_answer(one_by_one, a);
        delete_gathered(gathered, a);
        EXPECT_EQ(differences(gathered.files(), one_by_one.files()), "");
        if (::testing::Test::HasFailure()) break;
    }
}

TEST(GatheredMove, AThousandFilesReplaceEachFileOnce) {
    bulk_bbs b(1000, 300, 400);
    move_run run(b.bbs.areas.data(), 2, 0);
    for (const record_identity &id : b.first(1000)) ASSERT_EQ(plan_move_answer(b.bbs.config, run, 1, id), move_answer::planned);
    rename_watch watch(b.bbs.root / "data");
    const plan_result r = apply_plan(b.bbs.config, run.plan);
    for (int item = 0; item < 1000; ++item) ASSERT_TRUE(r.item_ok(run.plan, item)) << item;
    EXPECT_EQ(watch.renamed(), (std::map<std::string, int>{{"SRC.dir", 1}, {"SRC.ext", 1}, {"DST.dir", 1}, {"DST.ext", 1}}));

    const dir_image src{read_file(b.bbs.dir_file(0))}, dst{read_file(b.bbs.dir_file(1))};
    ASSERT_EQ(src.count(), 300u);
    ASSERT_EQ(dst.count(), 1400u);
    for (std::uint32_t k = 1; k <= 300; ++k) EXPECT_EQ(src.record(k).bytes, b.src[999 + k].bytes);
    for (std::uint32_t k = 1; k <= 1000; ++k) EXPECT_EQ(dst.record(k).bytes, b.src[1000 - k].bytes) << "last answered first";
    EXPECT_EQ(dst.record(1001).bytes, b.dst[0].bytes);
    EXPECT_EQ(read_file(b.bbs.ext_file(0)), bytes{});
    EXPECT_EQ(read_file(b.bbs.ext_file(1)).size(), ext_entry_bytes("D00000  .ZIP", "target's own").size() +
                                                       1000 * ext_entry_bytes("S00000  .ZIP", "more about it").size());
    EXPECT_TRUE(fs::exists(b.bbs.download(1) / "S00999.ZIP"));
    EXPECT_FALSE(fs::exists(b.bbs.download(0) / "S00000.ZIP"));
}

TEST(GatheredDelete, AThousandFilesReplaceEachFileOnce) {
    bulk_bbs b(1000, 300, 0);
    change_plan plan(b.bbs.areas.data(), 2);
    const std::vector<record_identity> ids = b.first(1000);
    for (int i = 0; i < 1000; ++i) plan_delete_file(plan, i, 0, ids[static_cast<std::size_t>(i)], i % 2 == 0);
    rename_watch watch(b.bbs.root / "data");
    const plan_result r = apply_plan(b.bbs.config, plan);
    for (int item = 0; item < 1000; ++item) ASSERT_TRUE(r.item_ok(plan, item)) << item;
    EXPECT_EQ(watch.renamed(), (std::map<std::string, int>{{"SRC.dir", 1}, {"SRC.ext", 1}}));
    EXPECT_EQ(dir_image{read_file(b.bbs.dir_file(0))}.count(), 300u);
    EXPECT_FALSE(fs::exists(b.bbs.download(0) / "S00000.ZIP"));
    EXPECT_TRUE(fs::exists(b.bbs.download(0) / "S00001.ZIP")) << "only removed from the records";
}

TEST(GatheredMove, ATargetTakesNoMoreThanItsMaxFiles) {
    struct row {
        std::int16_t max_files;
        std::uint32_t held;  // records the target's header counts
        int planned;         // of three answers
    } rows[] = {
        {4, 3, 1}, {3, 3, 0}, {10, 3, 3}, {0, 0, 0}, {-5, 0, 0},
        {32767, 32766, 1},
        {32767, 33767, 0},  // a count already above, from elsewhere
    };
    for (const row &w : rows) {
        SCOPED_TRACE(std::to_string(w.max_files) + " max, " + std::to_string(w.held) + " held");
        bulk_bbs b(3, 0, 0);
        b.bbs.areas[1].set_max_files(w.max_files);
        // The header counts `held`; only a few records are there.
        write_file(b.bbs.dir_file(1), dir_bytes(w.held, numbered(2, 500)));
        move_run run(b.bbs.areas.data(), 2, 0);
        int planned = 0;
        move_answer last = move_answer::planned;
        for (const record_identity &id : b.first(3)) {
            last = plan_move_answer(b.bbs.config, run, 1, id);
            if (last != move_answer::planned) break;
            ++planned;
        }
        EXPECT_EQ(planned, w.planned);
        if (planned < 3) {
            EXPECT_EQ(last, move_answer::full);
        }
    }
}

TEST(GatheredMove, AFileMovedEarlierInTheRunIsAlreadyInItsTarget) {
    bulk_bbs b(3, 0, 0);
    move_run run(b.bbs.areas.data(), 2, 0);
    const std::vector<record_identity> ids = b.first(3);
    record_identity again = ids[1];
    again.record.set_description("another record of the same name");
    EXPECT_EQ(plan_move_answer(b.bbs.config, run, 1, ids[1]), move_answer::planned);
    EXPECT_EQ(plan_move_answer(b.bbs.config, run, 1, again), move_answer::exists);
    EXPECT_EQ(plan_move_answer(b.bbs.config, run, 0, ids[2]), move_answer::exists) << "the source itself";
    EXPECT_EQ(run.items, 1);
}

TEST(ApplyPlan, NoInsertionGrowsACountPast32767) {
    temp_bbs bbs;
    bbs.add_area("BIG");
    std::vector<file_record> many(32766, make_record("OLD     .ZIP", "old"));
    write_file(bbs.dir_file(0), dir_bytes(32766, many));
    change_plan plan(bbs.areas.data(), 1);
    plan_insert_record(plan, 0, 0, 0, make_record("ONE     .ZIP", "fits"));
    plan_insert_record(plan, 1, 0, 0, make_record("TWO     .ZIP", "one too many"));
    const plan_result r = apply_plan(bbs.config, plan);
    EXPECT_EQ(r.steps[0].code, step_result::done);
    EXPECT_EQ(r.steps[1].code, step_result::changed);
    const dir_image after{read_file(bbs.dir_file(0))};
    EXPECT_EQ(after.header().file_count(), 32767u);
    EXPECT_EQ(after.record(1).filename(), "ONE     .ZIP");

    // A count already above takes nothing.
    write_file(bbs.dir_file(0), dir_bytes(40000, many));
    const bytes above = read_file(bbs.dir_file(0));
    change_plan more(bbs.areas.data(), 1);
    plan_insert_record(more, 0, 0, 0, make_record("ONE     .ZIP", "no room"));
    EXPECT_EQ(apply_plan(bbs.config, more).steps[0].code, step_result::changed);
    EXPECT_EQ(read_file(bbs.dir_file(0)), above);
}

TEST(GatheredDownloads, NamesReachTheFilesTheResolverReaches) {
    temp_bbs bbs;
    bbs.add_area("SRC");
    bbs.add_area("DST");
    const file_record x1 = make_record("X       .ZIP", "first", 1), x2 = make_record("X       .ZIP", "second", 2),
                      low = make_record("LOW     .ZIP", "lower case on disk", 3);
    write_file(bbs.dir_file(0), dir_bytes(3, {x1, x2, low}));
    write_file(bbs.dir_file(1), dir_bytes(0, {}));
    write_text(bbs.download(0) / "X.ZIP", "upper");
    write_text(bbs.download(0) / "x.zip", "lower");
    write_text(bbs.download(0) / "low.zip", "low");
    bbs.write_dirs_dat();

    // Both records of X with their files: the first reaches X.ZIP, and once
    // that is gone the second reaches x.zip.
    change_plan removal(bbs.areas.data(), 2);
    plan_delete_file(removal, 0, 0, identity_of(x1, 1), true);
    plan_delete_file(removal, 1, 0, identity_of(x2, 2), true);
    const plan_result r = apply_plan(bbs.config, removal);
    EXPECT_TRUE(r.item_ok(removal, 0) && r.item_ok(removal, 1));
    EXPECT_EQ(r.steps[0].code, step_result::done);
    EXPECT_EQ(r.steps[2].code, step_result::done);
    EXPECT_FALSE(fs::exists(bbs.download(0) / "X.ZIP"));
    EXPECT_FALSE(fs::exists(bbs.download(0) / "x.zip"));

    // A file stored in lower case moves under the plain name of its record.
    move_run run(bbs.areas.data(), 2, 0);
    ASSERT_EQ(plan_move_answer(bbs.config, run, 1, identity_of(low, 1)), move_answer::planned);
    const plan_result m = apply_plan(bbs.config, run.plan);
    EXPECT_TRUE(m.item_ok(run.plan, 0));
    EXPECT_EQ(text_of(read_file(bbs.download(1) / "LOW.ZIP")), "low");
    EXPECT_FALSE(fs::exists(bbs.download(0) / "low.zip"));

    // A file the plan copies into a directory is there for its later steps,
    // though the directory was listed before: copied back from DST, then
    // deleted there under another spelling of the name.
    write_text(bbs.download(0) / "new.zip", "new");
    change_plan both(bbs.areas.data(), 2);
    plan_delete_download(both, 0, 0, 0, "NEW     .ZIP");   // lists SRC's directory, which has no LOW.ZIP
    plan_copy_download(both, 1, 1, 1, 0, "LOW     .ZIP");  // DST -> SRC
    plan_delete_download(both, 2, 2, 0, "Low.Zip");
    const plan_result b = apply_plan(bbs.config, both);
    EXPECT_EQ(b.steps[0].code, step_result::done);
    EXPECT_EQ(b.steps[1].code, step_result::done);
    EXPECT_EQ(b.steps[2].code, step_result::done) << "the copy made in the plan is found";
    EXPECT_FALSE(fs::exists(bbs.download(0) / "LOW.ZIP"));
    EXPECT_TRUE(fs::exists(bbs.download(1) / "LOW.ZIP"));
}
