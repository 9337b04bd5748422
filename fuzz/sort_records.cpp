// Sorting a .dir file of any bytes in any order: the records counted (as far
// as the file holds them) come out as the same records in order, the header
// and every byte behind them stay as they were in the image; the image's
// sort says it moved something exactly when the bytes change, and a plan's
// sort step rewrites the file exactly then, without the bytes behind the
// counted records.
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/sandbox.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <sys/stat.h>
#include <vector>

#include "app/bbsdata/sort_records.h"
#include "app/change/change_apply.h"

namespace {

std::vector<std::string> records_of(const std::string &image, int first, int last) {
    std::vector<std::string> out;
    for (int n = first; n <= last; ++n) out.push_back(image.substr(std::size_t(n) * dir_record_size, dir_record_size));
    return out;
}

}  // namespace

AMBREL_FUZZ_TARGET(sort_records) {
    fuzz_input in(data, size);
    static const std::int16_t orders[] = {sort_by_name, sort_by_downloads, sort_by_upload_time, 3, -1};
    const std::int16_t order = orders[in.u8() % 5];
    const std::string original = in.rest();

    // The records the file's sort reaches: the count's low 16 bits taken as
    // signed, bounded by the whole records present; none below two.
    dir_header header;
    std::copy_n(original.begin(), std::min(original.size(), dir_record_size), header.bytes.begin());
    const int whole = original.size() >= dir_record_size ? int(original.size() / dir_record_size) - 1 : 0;
    int last = std::min<int>(std::int16_t(header.record_count()), std::min(whole, 32767));
    if (original.size() < dir_record_size || header.file_count() < 2 || last < 2) last = 0;

    std::string sorted = original;
    if (last >= 2) {
        sort_records(std::span(reinterpret_cast<unsigned char *>(sorted.data()), sorted.size()), 1, std::int16_t(last),
                     order);
        std::vector<std::string> before = records_of(original, 1, last), after = records_of(sorted, 1, last);
        for (int i = 0; i + 1 < int(after.size()); ++i) {
            file_record a, b;
            std::memcpy(a.bytes.data(), after[std::size_t(i)].data(), dir_record_size);
            std::memcpy(b.bytes.data(), after[std::size_t(i) + 1].data(), dir_record_size);
            FUZZ_CHECK(compare_records(a, b, order) <= 0);
        }
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        FUZZ_CHECK(before == after);
        const std::size_t end = std::size_t(last + 1) * dir_record_size;
        FUZZ_CHECK(sorted.compare(0, dir_record_size, original, 0, dir_record_size) == 0);
        FUZZ_CHECK(sorted.compare(end, std::string::npos, original, end, std::string::npos) == 0);
    }

    std::vector<unsigned char> image(original.begin(), original.end());
    const bool moved = sort_dir_image(image, order);
    FUZZ_CHECK(std::string(image.begin(), image.end()) == sorted);
    FUZZ_CHECK(moved == (sorted != original));

    const std::string path = fuzz_sandbox() + "SORTED.dir";
    fuzz_write_file(path, original);
    struct stat before {}, after {};
    FUZZ_CHECK(::stat(path.c_str(), &before) == 0);
    config_record config;
    config.set_datadir(fuzz_sandbox());
    directory_record area;
    area.set_filename("SORTED");
    change_plan plan(&area, 1);
    plan_sort_records(plan, 0, 0, 0, order);
    FUZZ_CHECK(apply_plan(config, plan).steps.at(0).code == step_result::done);
    // A rewritten file holds the header and the counted records only, as the
    // BBS counts records by the file's length.
    std::string on_disk = sorted;
    const std::size_t counted = (std::size_t(header.record_count()) + 1) * dir_record_size;
    if (sorted != original && on_disk.size() > counted) on_disk.resize(counted);
    FUZZ_CHECK(fuzz_read_file(path) == on_disk);
    FUZZ_CHECK(::stat(path.c_str(), &after) == 0);
    FUZZ_CHECK((after.st_ino != before.st_ino) == (sorted != original));
}
