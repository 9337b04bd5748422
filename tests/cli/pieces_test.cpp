// The shared pieces of ambrelutil in process: naming areas, CP437 as UTF-8,
// and the content comparison.
#include "app/cli/bbs_session.h"
#include "app/cli/same_content.h"
#include "app/cli/utf8_text.h"
#include "platform/bbs_lock.h"
#include "tools/samplebbs/scratch_dir.h"
#include "charset/cp437.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

directory_record area(const char *name, const char *filename) {
    directory_record r;
    r.set_name(name);
    r.set_filename(filename);
    return r;
}

TEST(area_selection, number_name_and_data_file_name) {
    const std::vector<directory_record> table = {area("Main Files", "MAIN"), area("2", "TWO"), area("Games", "Main Files"),
                                                 area("main", "GAMES")};
    const struct {
        const char *argument;
        int index;
    } cases[] = {
        {"1", 0}, {"4", 3}, {"001", 0},     // numbers first, as the lists show them
        {"2", 1},                           // the number 2, not the area named "2"
        {"5", -1}, {"0", -1}, {"-1", -1},   // out of range, and no area has these names
        {"main files", 0}, {"MAIN FILES", 0}, {"games", 2}, {"Main", 3},  // names before data file names
        {"two", 1}, {"GaMeS", 2},           // a data file name, any case
        {"", -1}, {"Main Files ", -1}, {"1234", -1},
    };
    for (const auto &c : cases) EXPECT_EQ(find_area(table, c.argument), c.index) << '"' << c.argument << '"';

    std::vector<int> chosen;
    EXPECT_TRUE(select_areas(table, {}, chosen));
    EXPECT_EQ(chosen, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(select_areas(table, {"games", "1", "GAMES", "two"}, chosen));
    EXPECT_EQ(chosen, (std::vector<int>{2, 0, 1}));  // in the order given, each once
    EXPECT_FALSE(select_areas(table, {"1", "nothing"}, chosen));
}

TEST(utf8_text, ascii_stays_and_every_high_byte_is_its_character) {
    std::string all;
    for (int c = 1; c < 0x80; ++c) all += static_cast<char>(c);
    EXPECT_EQ(cp437_to_utf8(all), all);
    for (int c = 0x80; c <= 0xFF; ++c) {
        const std::string u = cp437_to_utf8(std::string(1, static_cast<char>(c)));
        // Decode the UTF-8 sequence and map it back through the device layer's table.
        ASSERT_GE(u.size(), 2u) << c;
        char32_t cp = u.size() == 2 ? ((u[0] & 0x1F) << 6) | (u[1] & 0x3F)
                                    : ((u[0] & 0x0F) << 12) | ((u[1] & 0x3F) << 6) | (u[2] & 0x3F);
        EXPECT_EQ(cp, cp437_to_unicode(static_cast<unsigned char>(c))) << c;
        EXPECT_EQ(unicode_to_cp437(cp), c) << c;
    }
    EXPECT_EQ(cp437_to_utf8("Caf\x82 \xdb"), "Caf\xc3\xa9 \xe2\x96\x88");
}

// On a terminal every control position is shown as its CP437 character, so
// that no text from the BBS moves the cursor or sets the title; the rows of
// a UTF-8 list keep their line ends; JSON's form keeps the bytes.
TEST(utf8_text, terminal_text_shows_every_control_byte_as_its_character) {
    struct row {
        std::string cp437, shown, rows;
    };
    const row table[] = {
        {"\x1b[2J", "\xe2\x86\x90[2J", "\xe2\x86\x90[2J"},
        {"bell\x07", "bell\xe2\x80\xa2", "bell\xe2\x80\xa2"},
        {"a\nb\r", "a\xe2\x97\x99" "b\xe2\x99\xaa", "a\nb\xe2\x99\xaa"},
        {"\x01\x1f\x7f", "\xe2\x98\xba\xe2\x96\xbc\xe2\x8c\x82", "\xe2\x98\xba\xe2\x96\xbc\xe2\x8c\x82"},
        {"tab\there", "tab\xe2\x97\x8bhere", "tab\xe2\x97\x8bhere"},
        {"Caf\x82", "Caf\xc3\xa9", "Caf\xc3\xa9"},
    };
    for (const row &r : table) {
        EXPECT_EQ(cp437_to_shown_utf8(r.cp437), r.shown) << r.cp437;
        EXPECT_EQ(cp437_rows_to_shown_utf8(r.cp437), r.rows) << r.cp437;
        EXPECT_EQ(cp437_to_utf8(r.cp437).find_first_of("\x1b\x07"), r.cp437.find_first_of("\x1b\x07"));
    }
}

// A name another process gave itself: printable ASCII as it is, every other
// byte as \xHH, in the holder text of locks and of files in use.
TEST(shown_name, every_byte_but_printable_ascii_is_escaped) {
    const std::pair<std::string, std::string> table[] = {
        {"sort-2", "sort-2"},
        {"\x1b]0;pwn\x07", "\\x1b]0;pwn\\x07"},
        {"caf\xc3\xa9", "caf\\xc3\\xa9"},
        {"\x7f\x9b", "\\x7f\\x9b"},
    };
    for (const auto &[name, shown] : table) {
        EXPECT_EQ(pf_shown_name(name), shown);
        EXPECT_EQ(pf_holder_text({42, name, ""}), shown + " (pid 42)");
    }
}

TEST(same_content, groups_only_equal_bytes_and_reads_only_shared_sizes) {
    scratch_dir dir;
    const std::vector<std::pair<std::string, std::string>> files = {
        {"a", "same bytes"}, {"b", "other byte"}, {"c", "same bytes"}, {"d", ""},  {"e", ""},
        {"f", "unique size!"}, {"g", "same bytes"}, {"h", "xyz"},      {"i", "xyz"},
    };
    std::vector<content_file> list;
    for (const auto &[name, bytes] : files) list.push_back({bytes.size(), dir.write(name, bytes)});
    list.push_back({10, dir / "gone"});  // listed with a shared size, not there when read
    std::vector<std::string> errors;
    const auto groups = same_content_groups(list, [&](const std::string &path, int) { errors.push_back(path); });
    EXPECT_EQ(groups, (std::vector<std::vector<std::size_t>>{{0, 2, 6}, {7, 8}}));  // empty files are no group
    EXPECT_EQ(errors, std::vector<std::string>{dir / "gone"});
}

// Files of one size that differ in their first or only in their last byte,
// across more than one block: a few are read side by side, many are hashed
// first; any number of equal hashes is settled byte for byte, in rounds when
// the file the others are compared with differs from some of them.
TEST(same_content, splits_where_bytes_differ_however_many_share_a_size) {
    scratch_dir dir;
    const std::size_t size = 200 * 1024;  // several blocks of a side-by-side comparison
    auto bytes_of = [&](char fill, char last) {
        std::string b(size, fill);
        b.back() = last;
        return b;
    };
    const std::string a = bytes_of('a', 'a'), a_but_last = bytes_of('a', 'z'), b = bytes_of('b', 'a');
    auto files_of = [&](const std::vector<const std::string *> &contents, const char *prefix) {
        std::vector<content_file> list;
        for (std::size_t k = 0; k < contents.size(); ++k)
            list.push_back({size, dir.write(prefix + std::to_string(k), *contents[k])});
        return list;
    };
    auto sorted = [](std::vector<std::vector<std::size_t>> groups) {
        for (auto &g : groups) std::sort(g.begin(), g.end());
        std::sort(groups.begin(), groups.end());
        return groups;
    };
    std::vector<std::string> errors;
    auto note = [&](const std::string &path, int) { errors.push_back(path); };

    // A few: compared side by side.
    const auto few = files_of({&a, &a_but_last, &a, &b, &a_but_last}, "few");
    EXPECT_EQ(same_content_groups(few, note), (std::vector<std::vector<std::size_t>>{{0, 2}, {1, 4}}));

    // Many: hashed, then compared.
    std::vector<const std::string *> contents(70, &a);
    contents[33] = &a_but_last;
    contents[69] = &a_but_last;
    contents[50] = &b;
    auto many = files_of(contents, "many");
    many.push_back({size, dir / "gone"});
    std::vector<std::size_t> all_a;
    for (std::size_t k = 0; k < 70; ++k)
        if (contents[k] == &a) all_a.push_back(k);
    EXPECT_EQ(same_content_groups(many, note), (std::vector<std::vector<std::size_t>>{all_a, {33, 69}}));
    EXPECT_EQ(errors, std::vector<std::string>{dir / "gone"});

    // Equal hashes settled byte for byte, the first file differing from
    // most, and then the first one unreadable.
    std::vector<std::size_t> members(70);
    for (std::size_t k = 0; k < 70; ++k) members[k] = (k + 33) % 70;  // starts with an a_but_last
    errors.clear();
    EXPECT_EQ(sorted(equal_content_classes(many, members, note)),
              (std::vector<std::vector<std::size_t>>{all_a, {33, 69}}));
    members.insert(members.begin(), 70);  // "gone"
    EXPECT_EQ(sorted(equal_content_classes(many, members, note)),
              (std::vector<std::vector<std::size_t>>{all_a, {33, 69}}));
    EXPECT_EQ(errors, std::vector<std::string>{dir / "gone"});
}

}  // namespace
