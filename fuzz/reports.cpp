// The reports over an area whose .dir file holds any bytes: the master list
// of a visible area adds the header's count and lists exactly the records the
// file holds up to it; the search, find and new-file reports read it safely; the
// report by dates leaves the area's file as it was and no work copy behind.
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/sandbox.h"
#include "fuzz/support/screen.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

#include "app/bbsdata/bbs_files.h"
#include "app/fileops/new_files.h"
#include "app/fileops/search.h"
#include "app/reports/master_list.h"
#include "app/menu_reports/report_by_dates.h"
#include "platform/file.h"
#include "platform/text_writer.h"
#include "window/device/headless.h"

namespace {

int entries_in(const std::string &dir) {
    int n = 0;
    if (DIR *d = ::opendir(dir.c_str())) {
        while (const dirent *e = ::readdir(d)) n += e->d_name[0] != '.';
        ::closedir(d);
    }
    return n;
}

}  // namespace

AMBREL_FUZZ_TARGET(reports) {
    fuzz_input in(data, size);
    const std::uint8_t level = in.u8(), dsl = in.u8(), mode = in.u8();
    const std::uint32_t limit = std::uint32_t(in.u16()) << 16 | in.u16();
    const std::string what = in.until(0).substr(0, 79);
    const std::string dir = in.rest();

    const std::string root = fuzz_sandbox() + "reports/", temp = root + "temp/";
    ::mkdir(root.c_str(), 0700);
    ::mkdir(temp.c_str(), 0700);
    config_record config;
    config.set_datadir(root);
    config.set_temp_dir(temp);
    config.set_bbs_name("Fuzzed Board");
    std::vector<directory_record> table(1);
    table[0].set_name("Fuzzed Area");
    table[0].set_filename("FUZZED");
    table[0].set_path(root);
    table[0].set_dsl(dsl);
    fuzz_write_file(root + "FUZZED.dir", dir);

    dir_header header;
    std::copy_n(dir.begin(), std::min(dir.size(), dir_record_size), header.bytes.begin());
    const std::size_t whole = dir.size() >= dir_record_size ? dir.size() / dir_record_size - 1 : 0;
    const std::uint32_t held = std::uint32_t(std::min<std::size_t>(header.record_count(), whole));

    {
        // The total adds the header's count; the rows are those of the
        // records the file really holds.
        pf_text_writer out(pf_open(root + "FILES.LST", pf_mode::write_truncate));
        master_list_options options;
        std::uint32_t rows = 0;
        options.on_row = [&](std::string_view) { ++rows; };
        const std::uint32_t total = write_master_list(out, config, table, level, options);
        FUZZ_CHECK(out.finish());
        const bool visible = dsl <= level;
        FUZZ_CHECK(total == (visible ? header.record_count() : 0u));
        FUZZ_CHECK(rows == (visible ? 2 + held : 0u));
    }

    std::FILE *report = std::tmpfile();
    FUZZ_CHECK(report != nullptr);
    write_search_report(report, config, table.data(), 1, std::int16_t(mode & 1), what);
    write_new_files_report(report, config, table.data(), 1, limit);
    std::fclose(report);

    // The report by dates, asked for through its two prompts.
    fuzz_open_screen();
    headless_push_text(std::to_string(level) + "\nDATES.TXT\n");
    {
        fuzz_cwd_guard here(root);
        report_by_dates(config, table.data(), 1);
    }
    FUZZ_CHECK(fuzz_windows_in_table() == 0);
    FUZZ_CHECK(fuzz_read_file(root + "FUZZED.dir") == dir);
    FUZZ_CHECK(entries_in(temp) == 0);
}
