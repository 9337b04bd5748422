// The size column of a file listing and the upload's search: for a record's
// name of any bytes, the one-pass listing of the area's directory says
// "present" exactly when asking the file system about the area's path and
// that name does; and a mask of any bytes after the area's path finds
// exactly the visible regular files of that directory that it matches, in
// order of their names.
#include "fuzz/fuzz_target.h"
#include "fuzz/support/drive_tree.h"
#include "fuzz/support/fuzz_input.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

#include "app/bbsdata/bbs_files.h"
#include "platform/dir_search.h"

namespace {

// The visible regular files of a host directory matching a mask, sorted.
std::vector<std::string> matching_files(const std::string &host_dir, const std::string &mask) {
    std::vector<std::string> out;
    if (DIR *d = ::opendir(host_dir.c_str())) {
        while (const dirent *e = ::readdir(d)) {
            struct stat st;
            const std::string name = e->d_name;
            if (name[0] != '.' && ::stat((host_dir + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                pf_mask_match(mask, name))
                out.push_back(name);
        }
        ::closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

AMBREL_FUZZ_TARGET(area_files) {
    const std::string &root = fuzz_drive_c();
    fuzz_input in(data, size);
    static const char *const paths[] = {"C:\\Files\\", "c:\\FILES\\", "C:\\files2\\nested\\", "C:\\",
                                        "C:\\Files",   "C:\\Missing\\", "D:\\Files\\",       "C:\\Files\\Sub Dir\\"};
    static const char *const hosts[] = {"/Files", "/Files", "/files2/Nested", "", "", "", "", "/Files/Sub Dir"};
    const std::uint8_t pick = in.u8() % 8;
    directory_record area;
    area.set_path(paths[pick]);

    // The upload's search of the area's directory with a typed mask (at most
    // 12 characters, no separator: those name another directory).
    std::string mask = in.until(0).substr(0, 12);
    mask.erase(std::remove_if(mask.begin(), mask.end(), [](char c) { return c == '\\' || c == '/' || c == 0; }),
               mask.end());
    if (pick != 4 && pick != 5 && pick != 6) {
        std::vector<std::string> found;
        for (const pf_dir_entry &e : pf_find_files(std::string(area.path()) + mask)) found.push_back(e.name);
        FUZZ_CHECK(found == (mask.empty() ? std::vector<std::string>() : matching_files(root + hosts[pick], mask)));
    }

    const area_file_index index(area);
    while (!in.empty()) {
        // A record's name slot: up to 12 bytes and the NUL.
        file_record record;
        record.set_filename(in.until(0).substr(0, 12));
        const bool listed = index.present(record.filename());
        // A name that is no plain DOS name names no file (area_file_path).
        const std::optional<std::string> path = area_file_path(area, record.filename());
        FUZZ_CHECK(listed == (path && file_exists(*path)));
        FUZZ_CHECK(size_text(index, record) == size_text(area, record));
    }
}
