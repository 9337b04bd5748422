// Upload of files that carry a description file: the prompt opens with its
// description, the extended description is shown above it and stored in
// the area's .EXT file with the record flagged; files without one upload as
// ever.
#include "app/bbsdata/dir_image.h"
#include "app/fileops/upload.h"
#include "tests/fileops/ops_fixture.h"
#include "platform/write_gate.h"
#include "tools/samplebbs/bbs_writer.h"
#include "window/device/headless.h"
#include "platform/path.h"

#include <filesystem>

using namespace fixture;

namespace {

// Follows a description file from inside an archive to the area's .dir and .EXT files. A test
// places a file in the download directory, queues the keys, runs the upload, and then compares the
// two files and the windows the upload closed. The keys have to be queued before upload() is
// called, because the dialogs take them from the queue while it runs. SetUp gives each test an
// empty UTILS area.
constexpr std::uint32_t dos_time = 0x2d6b5a20;

struct UploadDescTest : OperationTest {
    void SetUp() override {
        OperationTest::SetUp();
        bbs.add_area("UTILS");
        write_file(bbs.dir_file(0), dir_bytes(0, {}));
    }
    void put_zip(const std::string &name, const std::vector<std::pair<std::string, std::string>> &members) const {
        write_text(bbs.download(0) / name, stored_zip(members, dos_time));
    }
    dir_image dir() const { return dir_image{read_file(bbs.dir_file(0))}; }
    // The area, the mask (*.*) and Upload at the one choice box.
    static void to_the_prompt() { keys({key::enter, key::enter, key::enter}); }
    // No keys left over means the dialogs took the whole script. A script that is too short does
    // not show here, since an empty queue reads as Esc.
    void upload() {
        auto t = table();
        upload_to_area(bbs.config, t.data(), count());
        EXPECT_EQ(headless_keys_left(), 0u);
    }
    // The size check does not end the test, so an empty result is caught before boxes[0] is read.
    // After two uploads without clearing the recorded windows it would find two prompts.
    std::string prompt_box() const {
        const auto boxes = windows_titled(" Key New Description ");
        EXPECT_EQ(boxes.size(), 1u);
        return boxes.empty() ? "" : all_text(boxes[0]);
    }
    // A missing file and an empty one both count as no entry. exists() comes first because
    // file_size() throws for a path that is not there.
    bool ext_file_has_bytes() const {
        return fs::exists(bbs.ext_file(0)) && fs::file_size(bbs.ext_file(0)) > 0;
    }
};

// The first line loses its escape sequences, and its run of three blanks shrinks to one. The blank
// lines around the remaining text are dropped, as is everything from the 0x1a byte on.
const std::string diz = "\x1b[1;33mTool Kit 2.1\x1b[0m - handy   tools\r\n"
                        "\r\n"
                        "  Sorts, finds and\tcounts.\r\n"
                        "Shareware, 1994\r\n"
                        "\r\n"
                        "\x1a SAUCE-less tail";
// The indent is kept here. The tab is filled up to the next multiple of 8 columns: 18 characters
// stand before it, so 6 blanks lead to column 24.
const std::string diz_extended = "  Sorts, finds and      counts.\r\nShareware, 1994\r\n";

TEST_F(UploadDescTest, AcceptedDescriptionGoesInWithItsExtendedDescription) {
    put_zip("TOOLKIT.ZIP", {{"README.TXT", "read me"}, {"FILE_ID.DIZ", diz}});
    const bytes other = fixture::ext_entry_bytes("OTHER   .ZIP", "kept");
    // The stale entry stands behind another file's entry, so the comparison below also shows that
    // the neighbour's bytes stay as they were.
    write_file(bbs.ext_file(0),
               concat({other, fixture::ext_entry_bytes("TOOLKIT .ZIP", "stale text of an earlier upload\r\n")}));
    to_the_prompt();
    keys({key::enter});  // accepts the text typed in
    upload();

    dir_image d = dir();
    ASSERT_EQ(d.count(), 1u);
    EXPECT_EQ(d.record(1).filename(), "TOOLKIT .ZIP");
    EXPECT_EQ(d.record(1).description(), "Tool Kit 2.1 - handy tools");
    EXPECT_EQ(d.record(1).flags(), file_record::extended_description_bit);
    EXPECT_EQ(read_file(bbs.ext_file(0)),
              concat({other, fixture::ext_entry_bytes("TOOLKIT .ZIP", diz_extended)}))
        << "the entry of the name replaced as change information replaces it";
    EXPECT_EQ(prompt_box(), "  Sorts, finds and      counts.\nShareware, 1994\nEnter New Description:\n\n")
        << "the extended description stands above the prompt";
    EXPECT_TRUE(message_texts().empty());
}

// The entry goes in before the record: when the .EXT file cannot be
// written, no flagged record is left without its entry.
TEST_F(UploadDescTest, ExtendedDescriptionThatCannotBeWrittenKeepsTheRecordOut) {
    put_zip("TOOLKIT.ZIP", {{"FILE_ID.DIZ", diz}});
    const bytes old_dir = read_file(bbs.dir_file(0));
    to_the_prompt();
    keys({key::enter, key::space});  // accept; the key for the failure box
    // Armed only now, so that the failure strikes the upload and not the set-up. The box names the
    // .ext path, which shows that this write came before the one to the .dir file.
    pf_gate_fail_at(1, EIO, pf_fault_repeat::always);
    upload();
    pf_gate_reset();
    EXPECT_EQ(read_file(bbs.dir_file(0)), old_dir);
    EXPECT_FALSE(ext_file_has_bytes());
    ASSERT_EQ(message_texts().size(), 1u);
    EXPECT_NE(message_texts()[0].find("Could Not Write File: " + pf_dos_form(std::string(bbs.config.datadir()) + "UTILS.ext")),
              std::string::npos)
        << message_texts()[0];
}

TEST_F(UploadDescTest, TheTextTypedInCanBeEdited) {
    put_zip("toolkit.zip", {{"docs/file_id.diz", "First line\r\nsecond\r\n"}});
    to_the_prompt();
    // Four backspaces turn "First line" into "First ", and the typed text completes "First word!".
    // The member's folder and lower case name do not keep it from being found.
    keys({key::backspace, key::backspace, key::backspace, key::backspace});
    text("word!\r");
    upload();
    dir_image d = dir();
    ASSERT_EQ(d.count(), 1u);
    EXPECT_EQ(d.record(1).description(), "First word!");
    EXPECT_EQ(read_file(bbs.ext_file(0)), fixture::ext_entry_bytes("TOOLKIT .ZIP", "second\r\n"));
}

TEST_F(UploadDescTest, EscAtThePromptUploadsNothing) {
    put_zip("TOOLKIT.ZIP", {{"FILE_ID.DIZ", diz}});
    to_the_prompt();
    keys({key::esc});
    upload();
    EXPECT_EQ(dir().count(), 0u);
    EXPECT_FALSE(ext_file_has_bytes());
}

TEST_F(UploadDescTest, OneLineDescriptionFileLeavesTheRecordUnflagged) {
    put_zip("ONELINE.ZIP", {{"DESC.SDI", "Just one line\r\n\r\n"}});
    to_the_prompt();
    keys({key::enter});
    upload();
    dir_image d = dir();
    ASSERT_EQ(d.count(), 1u);
    EXPECT_EQ(d.record(1).description(), "Just one line");
    EXPECT_EQ(d.record(1).flags(), 0);
    EXPECT_FALSE(ext_file_has_bytes());
    EXPECT_EQ(prompt_box(), "Enter New Description:\n\n") << "the box as without a description file";
}

// Without a usable description file the prompt opens empty, as ever: Enter
// alone cancels it, a typed text is the description, nothing goes to .EXT.
struct no_desc_case {
    const char *name;
    std::vector<std::pair<std::string, std::string>> members;
};

TEST_F(UploadDescTest, WithoutADescriptionFileThePromptOpensEmpty) {
    // The cases are a usable text under another name, a description file with nothing but blank
    // lines, punctuation and escape sequences, and a name that merely begins with FILE_ID.DIZ.
    const no_desc_case cases[] = {
        {"no_description_file", {{"README.TXT", "Tool Kit\r\nmore\r\n"}}},
        {"no_usable_line", {{"FILE_ID.DIZ", "\r\n---- ****\r\n\x1b[0m\r\n"}}},
        {"not_top_level_named", {{"FILE_ID.DIZ.BAK", "Tool Kit\r\n"}}},
    };
    for (const no_desc_case &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(bbs.download(0));
        std::filesystem::create_directories(bbs.download(0));
        write_file(bbs.dir_file(0), dir_bytes(0, {}));
        deleted_windows::seen.clear();
        put_zip("PLAIN.ZIP", c.members);
        to_the_prompt();
        keys({key::enter});  // an empty field: cancelled
        upload();
        // The cancelled file got no record, so the second run below offers it again.
        EXPECT_EQ(dir().count(), 0u);
        EXPECT_EQ(prompt_box(), "Enter New Description:\n\n");
        to_the_prompt();
        text("Typed by hand\r");
        upload();
        dir_image d = dir();
        ASSERT_EQ(d.count(), 1u);
        EXPECT_EQ(d.record(1).description(), "Typed by hand");
        EXPECT_EQ(d.record(1).flags(), 0);
        EXPECT_FALSE(ext_file_has_bytes());
    }
}

TEST_F(UploadDescTest, FileThatIsNoArchiveUploadsAsEver) {
    // The first line could pass for a description. If the prompt took it, the record would not
    // hold the typed text alone.
    write_text(bbs.download(0) / "NOTES.TXT", "Tool Kit\r\nsecond line\r\n");
    to_the_prompt();
    text("Some notes\r");
    upload();
    dir_image d = dir();
    ASSERT_EQ(d.count(), 1u);
    EXPECT_EQ(d.record(1).description(), "Some notes");
    EXPECT_EQ(d.record(1).flags(), 0);
}

}  // namespace
