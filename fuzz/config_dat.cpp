// CONFIG.DAT of any bytes in the current directory: load_config keeps its
// first 5660 bytes (0 behind a shorter file), and every text the program
// takes from it stays inside its slot and ends at the first NUL.
#include "fuzz/fuzz_target.h"
#include "fuzz/support/sandbox.h"

#include <cstring>
#include <sys/stat.h>

#include "app/bbsdata/bbs_files.h"

namespace {

// A view into the image: inside [offset, offset + width), no NUL in it, and
// ended by a NUL unless it fills the slot.
void check_slot(const config_record &c, std::string_view text, std::size_t offset, std::size_t width) {
    const unsigned char *start = c.bytes.data() + offset;
    FUZZ_CHECK(reinterpret_cast<const unsigned char *>(text.data()) == start);
    FUZZ_CHECK(text.size() <= width);
    FUZZ_CHECK(std::memchr(text.data(), 0, text.size()) == nullptr);
    FUZZ_CHECK(text.size() == width || start[text.size()] == 0);
}

}  // namespace

AMBREL_FUZZ_TARGET(config_dat) {
    const std::string dir = fuzz_sandbox() + "config/";
    ::mkdir(dir.c_str(), 0700);
    fuzz_write_file(dir + "CONFIG.DAT", std::string(reinterpret_cast<const char *>(data), size));

    config_record config;
    config.bytes.fill(0xEE);  // whatever was there before must not survive
    {
        fuzz_cwd_guard here(dir);
        FUZZ_CHECK(load_config(config));
    }
    for (std::size_t i = 0; i < config_record::image_size; ++i)
        FUZZ_CHECK(config.bytes[i] == (i < size ? data[i] : 0));

    check_slot(config, config.datadir(), 204, 81);
    check_slot(config, config.default_path(), 285, 81);
    check_slot(config, config.temp_dir(), 367, 772 - 367);
    check_slot(config, config.bbs_name(), 772, 836 - 772);
    check_slot(config, config.sysop_name(), 836, 954 - 836);
    FUZZ_CHECK(config.system_number() == (config.bytes[954] | config.bytes[955] << 8));
    for (int i = 0; i < config_record::archiver_count; ++i) {
        const archiver_entry a = config.archiver(i);
        const std::size_t at = config_record::archiver_offset + std::size_t(i) * archiver_entry::image_size;
        FUZZ_CHECK(std::memcmp(a.bytes.data(), config.bytes.data() + at, archiver_entry::image_size) == 0);
        FUZZ_CHECK(a.extension().size() <= 36 && a.extract_command().size() <= 32 && a.list_command().size() <= 32);
    }
    FUZZ_CHECK(dirs_dat_path(config) == std::string(config.datadir()) + "dirs.dat");
}
