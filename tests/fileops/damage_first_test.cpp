// Upload Files and Change File Information on an area whose .dir or .EXT
// is damaged (longer than such a file can be): the "File Damaged" box comes
// as soon as the area is chosen, before the mask, a listing or a field is
// asked for, and nothing is written.
#include "app/bbsdata/dir_read_at.h"
#include "app/bbsdata/ext_stream.h"
#include "app/fileops/change_info.h"
#include "app/fileops/upload.h"
#include "tests/fileops/ops_fixture.h"
#include "platform/path.h"

#include <fcntl.h>
#include <functional>

using namespace fixture;

namespace {

void make_longer(const fs::path &p, std::uint64_t length) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(length)), 0);
    ::close(fd);
}

struct damage_case {
    const char *name;
    bool ext;  // the .EXT is damaged, else the .dir
    bool upload;  // Upload Files, else Change File Information
};

class DamageFirstTest : public OperationTest, public ::testing::WithParamInterface<damage_case> {
protected:
    void SetUp() override {
        OperationTest::SetUp();
        bbs.add_area("AREA");
        std::vector<file_record> recs = numbered(2);
        write_file(bbs.dir_file(0), dir_bytes(2, recs));
        write_text(bbs.download(0) / "NEW.ZIP", "not yet recorded");
        bbs.write_dirs_dat();
        if (GetParam().ext)
            make_longer(bbs.ext_file(0), ext_image_limit + 1);
        else
            make_longer(bbs.dir_file(0), dir_image_limit + dir_record_size);
    }
    fs::path damaged() const { return GetParam().ext ? bbs.ext_file(0) : bbs.dir_file(0); }
};

// The windows shown, in the order they went, by title.
std::vector<std::string> titles_shown() {
    std::vector<std::string> v;
    for (const window_snapshot &w : deleted_windows::seen) v.push_back(w.tile_title);
    return v;
}

}  // namespace

TEST_P(DamageFirstTest, TheBoxComesWhenTheAreaIsChosenBeforeAnyQuestion) {
    const bytes dir_before = read_file(bbs.dir_file(0));
    if (!fs::exists(bbs.ext_file(0))) write_text(bbs.ext_file(0), "");
    const std::uintmax_t ext_size = fs::file_size(bbs.ext_file(0));
    auto t = table();
    // The area, then the box's key; the exhausted script's Esc ends what follows.
    keys({key::home, key::enter, key::space});
    if (GetParam().upload)
        upload_to_area(bbs.config, t.data(), count());
    else
        change_file_information(bbs.config, t.data(), count());
    EXPECT_EQ(headless_keys_left(), 0u);
    const std::vector<std::string> texts = message_texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts[0].find("File Damaged: " + pf_dos_form(damaged().string())), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("The File Was Left As It Was"), std::string::npos) << texts[0];
    EXPECT_EQ(texts.size(), 1u);
    for (const std::string &title : titles_shown()) {
        EXPECT_EQ(title.find("Key File Mask"), std::string::npos) << "the mask was asked for";
        EXPECT_EQ(title.find("Choose Option"), std::string::npos) << "a file was offered";
        EXPECT_EQ(title.find("Queue"), std::string::npos) << "a field was asked for";
    }
    EXPECT_TRUE(read_file(bbs.dir_file(0)) == dir_before) << "the .dir was written";
    EXPECT_EQ(fs::file_size(bbs.ext_file(0)), ext_size);
}

INSTANTIATE_TEST_SUITE_P(Operations, DamageFirstTest,
                         ::testing::Values(damage_case{"upload_dir", false, true}, damage_case{"upload_ext", true, true},
                                           damage_case{"change_info_dir", false, false},
                                           damage_case{"change_info_ext", true, false}),
                         [](const auto &info) { return std::string(info.param.name); });
