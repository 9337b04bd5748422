// The size column of a file listing: for a record's name of any bytes, the
// one-pass listing of the area's directory says "present" exactly when asking
// the file system about the area's path and that name does.
#include "fuzz/fuzz_target.h"
#include "fuzz/support/drive_tree.h"
#include "fuzz/support/fuzz_input.h"

#include "app/bbsdata/bbs_files.h"

AMBREL_FUZZ_TARGET(area_files) {
    fuzz_drive_c();
    fuzz_input in(data, size);
    static const char *const paths[] = {"C:\\Files\\", "c:\\FILES\\", "C:\\files2\\nested\\", "C:\\",
                                        "C:\\Files",   "C:\\Missing\\", "D:\\Files\\",       "C:\\Files\\Sub Dir\\"};
    directory_record area;
    area.set_path(paths[in.u8() % 8]);
    const area_file_index index(area);
    while (!in.empty()) {
        // A record's name slot: up to 12 bytes and the NUL.
        file_record record;
        record.set_filename(in.until(0).substr(0, 12));
        const bool listed = index.present(record.filename());
        FUZZ_CHECK(listed == file_exists(std::string(area.path()) + std::string(record.filename())));
        FUZZ_CHECK(size_text(index, record) == size_text(area, record));
    }
}
