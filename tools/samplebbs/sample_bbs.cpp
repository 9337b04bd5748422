/*
 * Builds a BBS directory tree on disk from fixed tables and one seeded number generator. The entry
 * point makes the directories, writes CONFIG.DAT and then hands over to the small or the large
 * builder. Both go area by area: an area record, the download files, then the area's .dir file.
 * dirs.dat comes after the last area. A single generator is passed by reference through it all, so
 * adding, removing or moving one draw changes everything generated after it. A failed write ends
 * the run at once with a message and leaves the files written so far in place.
 */
#include "tools/samplebbs/sample_bbs.h"

#include "app/bbsdata/names.h"
#include "app/bbsdata/records.h"
#include "tools/samplebbs/bbs_writer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <span>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A small linear congruential generator: the same numbers on every host.
struct lcg {
    // Starts as the seed and is the whole state of the generator; a copy would repeat the same
    // numbers, which is why functions take it by reference.
    std::uint32_t state;
    std::uint32_t next() {
        // Unsigned arithmetic wraps at 2^32, which the generator relies on; a signed type would
        // make the overflow undefined.
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short cycles, so eight are dropped. The
        // result has 24 bits, 0 to 16777215: from state 0 the next state is 12345 and the result
        // 48.
        return state >> 8;
    }
    // Gives 0 to n-1, so n must not be 0. With the result 48 from above, below(5) is 3.
    std::uint32_t below(std::uint32_t n) { return next() % n; }
};

struct file_plan {
    const char *name;
    const char *description;
};

// The files of each area fit its topic, and no name stands in two areas.
// Descriptions carry a percent sign and CP437 bytes here and there, as real
// ones do. An area shows the first 6 to 10 of its files.
const file_plan utilities_files[] = {
    {"PKTOOLS.ZIP", "Archive tools for the busy sysop"},
    {"QEDIT30.ZIP", "Quick text editor, version 3.0"},
    {"LIST92.ZIP", "File viewer with search and hex mode"},
    {"4DOS50.ZIP", "Command processor replacement"},
    {"DISKCAT.ZIP", "Catalogue your floppies, 100% shareware"},
    {"CALC.ZIP", "Pop-up calculator (TSR)"},
    {"UNDEL.ZIP", "Recover deleted files"},
    {"SPEEDUP.ZIP", "Disk cache, 64K to 2M"},
    {"MENUMKR.ZIP", "Menu maker for batch files"},
    {"CLOCK.ZIP", "Sets the clock from a time server by modem"},
};
// The literal with \x81 is split in two because a hex escape takes every hex digit that follows,
// and the b and e of the next word are hex digits.
const file_plan games_files[] = {
    {"DOOMSHW.ZIP", "The famous shooter, shareware episode"},
    {"TETRIS.ZIP", "Falling blocks, colour and mono"},
    {"CHESS21.ZIP", "Chess with 12 levels"},
    {"SOLITR.ZIP", "Klondike solitaire"},
    {"ADVENT.ZIP", "The original cave adventure"},
    {"GOLF.ZIP", "Mini golf, 18 holes"},
    {"PINBALL.ZIP", "Pinball tables \x81" "ber alles"},
    {"TRIVIA.ZIP", "Trivia door for the BBS"},
    {"EMPIRE.ZIP", "Conquer the world, one turn a day"},
    {"TANKS.ZIP", "Two tanks, one keyboard"},
};
const file_plan programming_files[] = {
    {"TC20.ZIP", "C compiler, 1988 edition (freeware)"},
    {"TP55.ZIP", "Pascal 5.5 tutorial files"},
    {"ASMLIB.ZIP", "Assembler routines for graphics"},
    {"SNIPPETS.ZIP", "C snippets collection, 90% portable"},
    {"BGIFONTS.ZIP", "Extra fonts for BGI"},
    {"SERIAL.ZIP", "Interrupt driven serial I/O in C"},
    {"MOUSE.ZIP", "Mouse library for Pascal"},
    {"MAKE37.ZIP", "Make utility for C and assembler projects"},
    {"DEBUG86.ZIP", "Symbolic debugger for 8086 programs"},
    {"XMSLIB.ZIP", "Extended memory routines for C"},
};
// Here a space or a backslash ends each hex escape, so these literals need no split.
const file_plan graphics_files[] = {
    {"FRACTAL.ZIP", "Fractal generator, VGA 256 colours"},
    {"GIFVIEW.ZIP", "GIF viewer, SVGA"},
    {"PAINT.ZIP", "Paint program with \xb0\xb1\xb2 patterns"},
    {"ICONS.ZIP", "300 icons for your desktop"},
    {"RAYTRACE.ZIP", "Ray tracer with sample scenes"},
    {"CAFE.ZIP", "Caf\x82 photos, 16 colour"},
    {"CLIPART.ZIP", "Clip art for newsletters, 200 pictures"},
    {"PCXCONV.ZIP", "Converts PCX pictures to GIF and back"},
    {"ANSIDRAW.ZIP", "ANSI screen editor for BBS menus"},
    {"SUNSET.ZIP", "Sunset over the harbour, VGA picture"},
};
// Order matters, since an area takes its files from the top: README and FILES.BBS are always among
// the first six, while MODEM.TXT needs a count of at least seven. README tries a name without an
// extension.
const file_plan sysop_files[] = {
    {"USEREDIT.ZIP", "User base editor"},
    {"NODELIST.ZIP", "Nodelist compiler"},
    {"LOGVIEW.ZIP", "Caller log statistics"},
    {"BACKUP.ZIP", "Nightly backup of the message base"},
    {"README", "Read me first: rules of this area"},
    {"FILES.BBS", "Plain file list of the CD"},
    {"MODEM.TXT", "Modem init strings for 40 models"},
    {"MAILER.ZIP", "Front-end mailer for the nightly mail run"},
    {"QWKPACK.ZIP", "Offline mail packer for callers"},
    {"TIMEBANK.ZIP", "Time bank door: callers save minutes"},
};

// Files on disk without a record yet, up to two an area (four in New
// Uploads), each in one area only.
const char *const utilities_waiting[] = {"dirsize.zip", "ZIPFIX.ZIP"};
const char *const games_waiting[] = {"mahjong.zip", "CHECKERS.ZIP"};
const char *const programming_waiting[] = {"cxref.zip", "LINT.ZIP"};
const char *const graphics_waiting[] = {"palette.zip", "SKETCH.ZIP"};
const char *const sysop_waiting[] = {"doorkit.zip", "NEWUSER.ZIP"};
// Needs at least four names, as an area without planned files takes four. The names must match the
// description table below letter for letter, case included.
const char *const new_waiting[] = {"fonts.zip", "newgame.zip", "UPDATE.ZIP", "patch12.zip"};

struct area_plan {
    const char *name;
    const char *filename;
    const char *dir;  // below FILES
    std::uint8_t dsl;
    std::int16_t max_files;
    // An empty span marks an area that only holds waiting uploads: it gets no records, and its
    // .dir file is a header alone.
    std::span<const file_plan> files;
    // At least two names are needed where the area has planned files, four where it has none.
    std::span<const char *const> waiting;
};

const area_plan small_areas[] = {
    {"General Utilities", "GENERAL", "UTILS", 0, 500, utilities_files, utilities_waiting},
    {"Games & Amusements", "GAMES", "GAMES", 10, 500, games_files, games_waiting},
    {"Programming: C, Pascal, Assembler", "PROGRAM", "PROG", 20, 300, programming_files, programming_waiting},
    {"Graphics - 100% Original Art", "GRAPHICS", "GFX", 50, 200, graphics_files, graphics_waiting},
    {"Sysop Tools", "SYSOP", "SYSOP", 255, 100, sysop_files, sysop_waiting},
    {"New Uploads", "NEWUP", "NEW", 5, 50, {}, new_waiting},
};

// Descriptions for the large BBS: every topic's.
const std::vector<file_plan> &pool() {
    // Built once, on the first call. It holds 50 entries, ten from each of five areas, and its
    // size is the range of a draw in the large BBS, so adding a file to any table changes the
    // large BBS as well.
    static const std::vector<file_plan> all = [] {
        std::vector<file_plan> v;
        for (const area_plan &a : small_areas) v.insert(v.end(), a.files.begin(), a.files.end());
        return v;
    }();
    return all;
}

// Both builders pick with below(5), so a change in the number of entries must be made there too.
const char *uploaders[] = {"Marta Kovac #1 @7", "Ivo Berg #12", "Lena Farr #33", "Tom Quill #5", "Sysop #1"};

// Sets the error only on failure, so callers can return false straight away and leave the message
// as it is.
bool put(const fs::path &p, std::string_view bytes, std::string &error) {
    if (write_whole_file(p.string(), bytes)) return true;
    error = "cannot write " + p.string();
    return false;
}

// The description files uploaders put in some of the waiting archives, so
// that upload shows its prompt filled in and an extended description.
struct waiting_desc {
    const char *name;
    const char *diz;
};
// The cases differ on purpose: colour escape codes and a blank line in the first, plain text in
// the second, and a closing 0x1A, the DOS end-of-file character, in the third.
const waiting_desc waiting_descs[] = {
    {"fonts.zip", "\x1b[1;36mFONTS 2.0\x1b[0m - 40 bitmap fonts for VGA text mode\r\n"
                  "\r\n"
                  "Includes a loader TSR and a font editor.\r\n"
                  "Freeware from the Harbour Lights crew.\r\n"},
    {"newgame.zip", "Star Trader 1.1 - a space trading door for one to four players\r\n"
                    "Buy low, sell high, dodge the pirates.\r\n"},
    {"patch12.zip", "Patch 1.2 for the mailer\r\n\x1a"},
};

std::string archive_for(std::string_view name, std::string_view description, std::uint32_t when, lcg &rng) {
    std::string readme = std::string(name) + "\r\n" + std::string(description) + "\r\n";
    std::string body;
    // Mostly small archives, a few larger ones.
    std::uint32_t lines = rng.below(4) == 0 ? 200 + rng.below(3000) : 2 + rng.below(300);
    // One archive in four gets 200 to 3199 lines, which is up to about 108 KB of text; the others
    // get 2 to 301 lines, less than 10 KB.
    for (std::uint32_t i = 0; i < lines; ++i) body += "Line " + std::to_string(i + 1) + " of the sample program.\r\n";
    std::vector<std::pair<std::string, std::string>> members{{"README.TXT", readme}, {"PROGRAM.DOC", body}};
    // The comparison is case-sensitive, and no planned file has one of these names, so only
    // waiting files receive a description member.
    for (const waiting_desc &d : waiting_descs)
        if (name == d.name) members.emplace_back("FILE_ID.DIZ", d.diz);
    return stored_zip(members, when);
}

config_record make_config(lcg &rng) {
    config_record c;
    // The BBS fills its configuration with many settings this program does
    // not read; stand-in bytes make sure nothing depends on them being 0.
    for (auto &b : c.bytes) b = static_cast<unsigned char>(rng.next());
    // The setters have to run after the random fill, which would otherwise overwrite their values.
    // The fill also takes one draw per byte, so a change in the record's size shifts all later
    // numbers.
    c.set_datadir("DATA\\");
    // The New Uploads area of the small BBS uses this same directory. The large BBS has no area
    // for it, but the directory is created there too.
    c.set_default_path("FILES\\NEW\\");
    c.set_temp_dir("TEMP\\");
    c.set_bbs_name("Harbour Lights BBS");
    c.set_sysop_name("MARTA KOVAC");
    c.set_system_number(7);
    // Real archivers (scripts/deps demo installs them); each extracts into
    // the current directory and takes member names after the archive. An
    // extension is compared with the stored name's, whose padded form keeps
    // the blank after a two-letter one.
    const char *const archivers[4][3] = {
        {"ZIP", "unzip -o -qq %1", "unzip -l %1"},
        {"ARJ", "arj e -y %1", "arj l %1"},
        {"7Z ", "7z e -y %1", "7z l %1"},
        {"LZH", "lha e %1", "lha l %1"},
    };
    // The table above has four rows, so archiver_count must not be greater than that.
    for (int i = 0; i < config_record::archiver_count; ++i) {
        archiver_entry e;
        e.set_extension(archivers[i][0]);
        e.set_extract_command(archivers[i][1]);
        e.set_list_command(archivers[i][2]);
        c.set_archiver(i, e);
    }
    return c;
}

directory_record make_area(const std::string &name, const std::string &filename, const std::string &path,
                           std::uint8_t dsl, std::int16_t max_files, lcg &rng) {
    directory_record a;
    for (auto &b : a.bytes) b = static_cast<unsigned char>(rng.next());  // bytes after the NULs
    a.set_name(name);
    a.set_filename(filename);
    a.set_path(path);
    a.set_dsl(dsl);
    // Gives 0, 6 or 12.
    a.set_min_age(static_cast<std::uint8_t>(rng.below(3) * 6));
    // The zeros here and for the mask must be written out, because the fill has left random bytes
    // in the record.
    a.set_dar(0);
    a.set_max_files(max_files);
    a.set_mask(0);
    a.set_dir_type(static_cast<std::int16_t>(rng.below(4)));
    return a;
}

// Upload times between 1993 and the end of 1996.
std::uint32_t upload_time(lcg &rng) { return 725846400u + rng.below(4u * 365u * 86400u); }

// Record 0 of an area: the BBS's own (the marker, the newest upload time of
// the records), or with random bytes in front of the count.
dir_header make_header(const std::vector<file_record> &records, std::uint32_t count, bool random_bytes, lcg &rng) {
    if (random_bytes) {
        dir_header h;
        // Only the first 140 bytes are randomised; the count is set afterwards so that it stays
        // true to the records.
        for (std::size_t i = 0; i < 140; ++i) h.bytes[i] = static_cast<unsigned char>(rng.next());
        h.set_file_count(count);
        return h;
    }
    // Stays 0 when there are no records, as for New Uploads and for the large builder, which
    // passes an empty list and fills in the time itself.
    std::uint32_t newest = 0;
    for (const file_record &r : records) newest = std::max(newest, r.upload_time());
    return dir_header::fresh(newest, count);
}

bool small_bbs(const fs::path &root, const sample_options &o, lcg &rng, std::string &error) {
    std::vector<directory_record> areas;
    for (const area_plan &plan : small_areas) {
        // The directory is spelled twice: this DOS form, such as FILES\UTILS\, goes into the area
        // record, while the host path below is used to write the files. Both come from plan.dir
        // and so stay in step.
        std::string path = std::string("FILES\\") + plan.dir + "\\";
        areas.push_back(make_area(plan.name, plan.filename, path, plan.dsl, plan.max_files, rng));
        fs::path dir = root / "FILES" / plan.dir;
        fs::create_directories(dir);

        bool uploads_only = plan.files.empty();
        // Gives 6 to 10, so each non-empty table needs at least ten entries. An uploads-only area
        // takes no draw here.
        int count = uploads_only ? 0 : 6 + static_cast<int>(rng.below(5));
        std::vector<file_record> records;
        std::string ext;
        for (int i = 0; i < count; ++i) {
            const file_plan &f = plan.files[static_cast<std::size_t>(i)];
            std::uint32_t when = upload_time(rng);
            bool missing = rng.below(6) == 0;  // recorded, but gone from disk
            // Built even when the file will be missing, because the record needs its size.
            std::string bytes = archive_for(f.name, f.description, when, rng);
            std::uint16_t flags = rng.below(4) == 0 ? file_record::extended_description_bit : 0;  // the BBS's bit
            records.push_back(make_file_record(f.name, f.description, uploaders[rng.below(5)],
                                               static_cast<std::uint32_t>(bytes.size()), when,
                                               static_cast<std::uint16_t>(rng.below(300)), flags));
            // The same flag sets the bit in the record and adds the entry here, so the two agree.
            // Entries follow the order of the records.
            if (flags) {
                ext += ext_entry_bytes(padded_form(f.name), std::string("More about ") + f.name +
                                                                 ":\r\nWorks on any PC with 640K.\r\n");
            }
            if (!missing) {
                // Files copied from other systems often come in lower case.
                std::string disk_name = f.name;
                // About one file in three is written in lower case while its record keeps the
                // capitals, so a lookup on a case-sensitive host has to ignore case. The cast to
                // unsigned char is needed because tolower is undefined for negative values.
                if (rng.below(3) == 0)
                    for (char &c : disk_name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                if (!put(dir / disk_name, bytes, error)) return false;
            }
        }
        // Files waiting for upload: on disk, without a record.
        int waiting_count = uploads_only ? 4 : static_cast<int>(rng.below(3));
        // Takes names from the front of the list: a count of 1 in General Utilities leaves only
        // dirsize.zip waiting.
        for (int w = 0; w < waiting_count; ++w) {
            std::string name = plan.waiting[static_cast<std::size_t>(w)];
            if (!put(dir / name, archive_for(name, "New upload", upload_time(rng), rng), error)) return false;
        }
        std::string dir_name = std::string(plan.filename) + ".dir";
        if (!put(root / "DATA" / dir_name, dir_file_bytes(make_header(records, static_cast<std::uint32_t>(count), o.random_headers, rng), records),
                 error))
            return false;
        // An area where no record drew the flag gets no .EXT file at all, and New Uploads never
        // has one.
        if (!ext.empty() && !put(root / "DATA" / (std::string(plan.filename) + ".EXT"), ext, error)) return false;
    }
    return put(root / "DATA" / "dirs.dat", dirs_bytes(areas), error);
}

bool large_bbs(const fs::path &root, const sample_options &o, lcg &rng, std::string &error) {
    std::vector<directory_record> areas;
    for (int a = 0; a < o.areas; ++a) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "AREA%02d", a + 1);
        std::string path = std::string("FILES\\") + tag + "\\";
        // The cast keeps the low eight bits, so the level climbs from 0 to 252 over 64 areas and
        // starts again at 0 with the 65th.
        areas.push_back(make_area(std::string("File Area ") + std::to_string(a + 1), tag, path,
                                  static_cast<std::uint8_t>(a * 4), 32000, rng));
        fs::path dir = root / "FILES" / tag;
        fs::create_directories(dir);
        // Keeps the place of the header, so records can be appended directly and need not be held
        // in a second list.
        std::string dir_bytes(dir_record_size, '\0');  // record 0 once the records are known
        dir_bytes.reserve(static_cast<std::size_t>(o.records + 1) * dir_record_size);
        std::uint32_t newest = 0;
        for (int i = 0; i < o.records; ++i) {
            char name[16];
            // The remainders keep the name at eight characters plus extension: area index 3 and
            // record 42 give A0300042.ZIP. Names are distinct within an area for up to 100000
            // records.
            std::snprintf(name, sizeof name, "A%02d%05d.ZIP", a % 100, i % 100000);
            const file_plan &f = pool()[rng.below(static_cast<std::uint32_t>(pool().size()))];
            // An invented size, 1 to 2000000; a file that is present holds just two bytes, which
            // keeps a large BBS cheap to write.
            std::uint32_t size = 1 + rng.below(2000000);
            file_record r = make_file_record(name, f.description, uploaders[rng.below(5)], size, upload_time(rng),
                                             static_cast<std::uint16_t>(rng.below(1000)));
            dir_bytes.append(reinterpret_cast<const char *>(r.bytes.data()), r.bytes.size());
            newest = std::max(newest, r.upload_time());
            // The draw is made for every record whatever the percentage, so changing
            // present_percent changes which files exist but not the records. 0 gives no files, 100
            // gives all of them.
            if (static_cast<int>(rng.below(100)) < o.present_percent) {
                std::string disk_name = name;
                // Case goes by odd and even index rather than by a draw, so the number sequence
                // does not depend on which files are present.
                if (i % 2)
                    for (char &c : disk_name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                if (!put(dir / disk_name, "PK", error)) return false;
            }
        }
        dir_header h = make_header({}, static_cast<std::uint32_t>(o.records), o.random_headers, rng);
        // The header was made from an empty list, so its time is still 0 and the newest one from
        // the loop goes in here. Random headers are left alone to keep their bytes.
        if (!o.random_headers) h.set_upload_time(newest);
        // Replaces the zeroed place at the front. The header must be exactly dir_record_size bytes
        // long, or every record behind it would shift.
        dir_bytes.replace(0, dir_record_size, reinterpret_cast<const char *>(h.bytes.data()), h.bytes.size());
        if (!put(root / "DATA" / (std::string(tag) + ".dir"), dir_bytes, error)) return false;
    }
    return put(root / "DATA" / "dirs.dat", dirs_bytes(areas), error);
}

}  // namespace

bool generate_sample_bbs(const std::string &dir, const sample_options &options, std::string &error) {
    lcg rng{options.seed};
    fs::path root(dir);
    std::error_code ec;
    fs::create_directories(root / "DATA", ec);
    fs::create_directories(root / "TEMP", ec);
    fs::create_directories(root / "FILES" / "NEW", ec);
    if (ec) {
        error = "cannot create directories in " + dir + ": " + ec.message();
        return false;
    }
    // The configuration takes its draws first, so a change in make_config alters the areas too,
    // even with the same seed.
    if (!put(root / "CONFIG.DAT", config_bytes(make_config(rng)), error)) return false;
    // The small builder reads only random_headers from the options; records and present_percent
    // have no effect there.
    return options.areas == 0 ? small_bbs(root, options, rng, error) : large_bbs(root, options, rng, error);
}
