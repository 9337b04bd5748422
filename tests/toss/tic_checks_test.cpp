// The decisions on one TIC as tables: names that leave their directory,
// passwords, the To line, the payload's state, the stored names and the
// description; and the CRC-32 they rest on.
#include "app/bbsdata/crc32.h"
#include "app/toss/tic_checks.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Each test hands a decision function a table of inputs and compares the answers. What would
// otherwise come from the disk or the clock is passed in as plain values: payload_facts describes
// the payload, now and tic_time are numbers, and a callback says which stored names are taken. The
// rows therefore don't depend on the machine or on each other. Most checks are EXPECTs, so one
// wrong row doesn't hide those after it.
TEST(tic_checks, refuses_names_that_leave_their_directory) {
    const struct {
        const char *name;
        bool ok;
    } cases[] = {
        {"NODEDIFF.Z34", true}, {"Long name with blanks.zip", true}, {"a", true},
        {"../x", false},        {"..", false},                       {"a..b", false},
        {"dir/x.zip", false},   {"dir\\x.zip", false},               {"C:X.ZIP", false},
        {"/etc/passwd", false}, {"\\X.ZIP", false},                  {".", false},
        {"", false},            {"a\tb", false},                     {"a\x7f", false},
        {"x\ny", false},
    };
    for (const auto &c : cases) EXPECT_EQ(contained_tic_name(c.name), c.ok) << c.name;
    // The length of 3 keeps the NUL inside the string. Built from the bare literal it would end
    // there and be "a", a name the table accepts.
    EXPECT_FALSE(contained_tic_name(std::string("a\0b", 3)));
}

TEST(tic_checks, asks_a_links_password_without_regard_to_case) {
    toss_config config;
    // One link has a password, the wildcard link has none, and 9:9/9 matches neither. Where a
    // password is set it alone decides, whatever the inbound; a sender without a link is treated
    // like a link without a password.
    config.links = {{"2:250/1", "Secret", ""}, {"2:251/*", "", ""}};
    const struct {
        const char *from, *pw;
        bool secure, ok;
    } cases[] = {
        {"2:250/1", "SECRET", true, true},   {"2:250/1", "secret", false, true},
        {"2:250/1", "wrong", true, false},   {"2:250/1", "", true, false},
        {"2:251/9", "", true, true},         {"2:251/9", "", false, false},  // no password: only from a secure inbound
        {"9:9/9", "anything", true, true},   {"9:9/9", "", false, false},
    };
    for (const auto &c : cases) {
        tic_file t;
        t.from = c.from;
        t.pw = c.pw;
        EXPECT_EQ(password_accepted(config, t, c.secure), c.ok) << c.from << " " << c.pw << " " << c.secure;
    }
}

TEST(tic_checks, knows_our_addresses_in_a_to_line) {
    toss_config config;
    // One address carries a domain and the other a point of 0. A missing point equals .0, so
    // 21:1/100 is ours, while point 5 of our own node is not. Node 10 guards against matching node
    // 1 as a prefix.
    config.addresses = {"2:250/1@fidonet", "21:1/100.0"};
    const struct {
        const char *to;
        bool ours;
    } cases[] = {
        {"", true},                       {"Sysop", true},  // no address at all
        {"2:250/1", true},                {"Some Sysop, 2:250/1@FidoNet", true},
        {"21:1/100", true},               {"2:250/2", false},
        {"Other Sysop 2:250/10", false},  {"2:250/1.5", false},
    };
    for (const auto &c : cases) EXPECT_EQ(addressed_to_us(config, c.to), c.ours) << c.to;
}

TEST(tic_checks, judges_the_payload) {
    constexpr std::int64_t now = 1'700'000'000;
    // The hold is 172800 seconds. A missing payload is held while its TIC is younger than that; at
    // exactly that age it is already bad.
    constexpr std::uint32_t hold = 48 * 3600;
    auto tic = [](std::optional<std::uint64_t> size, std::optional<std::uint32_t> crc) {
        tic_file t;
        t.size = size;
        t.crc = crc;
        return t;
    };
    auto found = [](std::uint64_t size, std::int64_t modified, std::optional<std::uint32_t> crc) {
        payload_facts f;
        f.found = true;
        f.size = size;
        f.modified = modified;
        f.crc = crc;
        return f;
    };
    // A missing payload is judged by tic_time, a short one by its own modified time: 4 of 10 bytes
    // written 5 seconds ago may still grow and are held, the same 4 bytes untouched for an hour
    // are bad. 11 of 10 bytes are bad at once, since waiting can't shrink them. Size 0 and Crc 0
    // must come together, and a TIC with just one of them fails for "size", even when the payload
    // matches both numbers.
    const struct {
        const char *what;
        tic_file t;
        payload_facts facts;
        std::int64_t tic_time;
        tic_verdict verdict;
        const char *reason;
    } cases[] = {
        {"missing, recent TIC", tic(10, 5), {}, now - 60, tic_verdict::held, "missing"},
        {"missing past the hold", tic(10, 5), {}, now - hold, tic_verdict::bad, "missing"},
        {"still arriving", tic(10, 5), found(4, now - 5, std::nullopt), now, tic_verdict::held, "arriving"},
        {"short and old", tic(10, 5), found(4, now - 3600, std::nullopt), now, tic_verdict::bad, "size"},
        {"too long", tic(10, 5), found(11, now - 5, std::nullopt), now, tic_verdict::bad, "size"},
        {"crc wrong", tic(10, 5), found(10, now, 6), now, tic_verdict::bad, "crc"},
        {"crc right", tic(10, 5), found(10, now, 5), now, tic_verdict::toss, ""},
        {"no Size, crc right", tic(std::nullopt, 5), found(3, now, 5), now, tic_verdict::toss, ""},
        {"no Crc", tic(10, std::nullopt), found(10, now, 99), now, tic_verdict::toss, ""},
        {"zero length, zero crc", tic(0, 0), found(0, now, 0), now, tic_verdict::toss, ""},
        {"Size 0 with a crc", tic(0, 7), found(0, now, 0), now, tic_verdict::bad, "size"},
        {"a crc of 0 with a Size", tic(10, 0), found(10, now, 0), now, tic_verdict::bad, "size"},
    };
    for (const auto &c : cases) {
        const tic_decision d = judge_payload(c.t, c.facts, now, c.tic_time, hold);
        EXPECT_EQ(d.verdict, c.verdict) << c.what;
        EXPECT_EQ(d.reason, c.reason) << c.what;
    }
    // A CRC means reading the whole payload, so it is asked for when the size already fits. With 4
    // of 10 bytes, or no file, the verdict doesn't need it.
    EXPECT_TRUE(payload_needs_crc(tic(10, 5), found(10, now, std::nullopt)));
    EXPECT_FALSE(payload_needs_crc(tic(10, 5), found(4, now, std::nullopt)));
    EXPECT_FALSE(payload_needs_crc(tic(10, 5), payload_facts{}));
}

TEST(tic_checks, stores_short_names_as_they_are_and_aliases_long_ones_uniquely) {
    // An empty long_name means that the stored name says everything. An alias is upper case and
    // keeps the last extension: "Long Name File.zip" loses its blanks, is cut to LONGNA and gets
    // ~2 because ~1 is taken. "..." leaves no letters to use, so FILE stands in.
    const struct {
        const char *file, *lfile;
        const char *name, *long_name;
    } cases[] = {
        {"NODEDIFF.Z34", "", "NODEDIFF.Z34", ""},
        {"nodediff.z34", "", "nodediff.z34", ""},  // stored as it is; the record pads it
        {"ART99.ZIP", "Art Collection 1999.zip", "ART99.ZIP", "Art Collection 1999.zip"},
        {"ART99.ZIP", "art99.zip", "ART99.ZIP", ""},  // the same name in another case is no long name
        {"Long Name File.zip", "", "LONGNA~2.ZIP", "Long Name File.zip"},  // ~1 is taken
        {"archive.tar.gz", "", "ARCHIV~1.GZ", "archive.tar.gz"},
        {"...", "", "FILE~1", "..."},
    };
    const std::set<std::string> taken = {"LONGNA~1.ZIP"};
    for (const auto &c : cases) {
        tic_file t;
        t.file = c.file;
        t.lfile = c.lfile;
        const std::optional<stored_names> n = choose_names(t, [&](const std::string &s) { return taken.count(s) > 0; });
        // The optional is dereferenced below, so a missing result has to end the test here.
        ASSERT_TRUE(n) << c.file;
        EXPECT_EQ(n->name, c.name) << c.file;
        EXPECT_EQ(n->long_name, c.long_name) << c.file;
    }
    tic_file crowded;
    crowded.file = "Crowded name.zip";
    EXPECT_FALSE(choose_names(crowded, [](const std::string &) { return true; }));  // never a silent clash
    // The part before the dot stays within 8 characters, so a two-digit number costs one more
    // letter: CROWD plus ~10.
    EXPECT_EQ(short_alias("Crowded name.zip", 10), "CROWD~10.ZIP");
}

TEST(tic_checks, describes_from_desc_and_ldesc) {
    toss_echo echo;
    echo.no_description = "Nothing said";
    auto tic = [](std::string desc, std::vector<std::string> ldesc) {
        tic_file t;
        t.desc = std::move(desc);
        t.ldesc = std::move(ldesc);
        return t;
    };
    // The blank before "art" also ends the escape \xB0, which would otherwise take in the a as a
    // further hex digit.
    const std::string art = "\xDB\xB2\xB1\xB0 art \xB0\xB1\xB2\xDB";
    const struct {
        const char *what;
        tic_file t;
        std::string long_name;
        std::string description, extended;
    } cases[] = {
        {"Desc only", tic("Nodelist diff", {}), "", "Nodelist diff", ""},
        {"Desc and Ldesc, blank lines kept", tic("Short", {"one", "", "three"}), "", "Short", "one\r\n\r\nthree\r\n"},
        {"an Ldesc equal to the Desc dropped", tic("Same text", {"Same text"}), "", "Same text", ""},
        {"a long Desc cut at a word", tic(std::string(50, 'a') + " bbbbbbbbbb cc", {}), "", std::string(50, 'a'),
         "bbbbbbbbbb cc\r\n"},
        {"no Desc: the first Ldesc", tic("", {"", "From Ldesc", "more"}), "", "From Ldesc", "more\r\n"},
        {"no Desc: a long first Ldesc cut like a Desc", tic("", {std::string(50, 'l') + " tail words"}), "",
         std::string(50, 'l') + " tail", "words\r\n"},
        {"nothing: the echo's text", tic("", {}), "", "Nothing said", ""},
        {"the long name first", tic("Art", {"line"}), "Art Collection 1999.zip", "Art",
         "Art Collection 1999.zip\r\nline\r\n"},
        {"CP437 art byte for byte", tic(art, {art}), "", art, ""},
        {"trailing blank Ldesc lines dropped", tic("D", {"x", "", ""}), "", "D", "x\r\n"},
    };
    for (const auto &c : cases) {
        const desc_fields f = tic_description(c.t, echo, std::nullopt, c.long_name);
        EXPECT_EQ(f.description, c.description) << c.what;
        EXPECT_EQ(f.extended, c.extended) << c.what;
    }
    // At most ten lines of 59 characters.
    const desc_fields many = tic_description(tic("D", std::vector<std::string>(12, std::string(70, 'w'))), echo,
                                             std::nullopt, "");
    // The loop counts CR LF pairs and measures what lies between them, so the last line needs its
    // pair too or it would go uncounted.
    std::size_t lines = 0, at = 0;
    for (std::size_t end; (end = many.extended.find("\r\n", at)) != std::string::npos; at = end + 2) {
        EXPECT_LE(end - at, ext_line_chars);
        ++lines;
    }
    EXPECT_EQ(lines, ext_max_lines);
}

TEST(tic_checks, lets_the_archives_description_win_when_asked) {
    toss_echo echo;
    tic_file t;
    t.desc = "From the TIC";
    const desc_fields diz{"From the DIZ", "second\r\n", 0, {}};
    // The echo still has its default source here, so the DIZ is ignored although it is given.
    EXPECT_EQ(tic_description(t, echo, diz, "").description, "From the TIC");
    echo.description = description_source::diz;
    const desc_fields f = tic_description(t, echo, diz, "Long.name.zip");
    EXPECT_EQ(f.description, "From the DIZ");
    EXPECT_EQ(f.extended, "Long.name.zip\r\nsecond\r\n");
    EXPECT_EQ(tic_description(t, echo, std::nullopt, "").description, "From the TIC");  // no DIZ: the TIC's
}

// The running value starts at 0 and a result can be passed back in to continue, so callers do no
// inversion of their own. No bytes give 0, which is why an empty payload goes with a Crc of 0.
TEST(crc32, gives_the_check_values) {
    EXPECT_EQ(crc32_update(0, "123456789", 9), 0xCBF43926u);
    EXPECT_EQ(crc32_update(0, "", 0), 0u);
    const std::string text = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(crc32_update(0, text.data(), text.size()), 0x414FA339u);
    // In pieces as in one.
    EXPECT_EQ(crc32_update(crc32_update(0, text.data(), 10), text.data() + 10, text.size() - 10), 0x414FA339u);
}

}  // namespace
