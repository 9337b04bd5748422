/*
 * Builds file records by overwriting chosen fields of a record passed by value, so bytes that no
 * setter or fill touches carry over from the caller's copy. For an upload, new_upload_record()
 * only measures the file on disk and leaves every field to new_upload_record_of_size().
 */
#include "app/bbsdata/insert_record.h"

#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/names.h"
#include "platform/file.h"
#include "platform/system.h"

#include <algorithm>
#include <cstdio>

std::string upload_date_text() { return upload_date_text(pf_clock_seconds()); }

std::string upload_date_text(std::uint32_t clock_seconds) {
    const pf_date d = pf_local_date_of(clock_seconds);
    char text[16];
    // The remainders hold each part to two digits: 7 March 2005 becomes "03/07/05".
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", d.month % 100, d.day % 100, d.year % 100);
    return text;
}

file_record moved_record(file_record record) {
    // Both texts are copied out before a setter changes the record they come from.
    const std::string name(record.filename()), description(record.description());
    record.set_filename(padded_form(name));
    record.set_description(description);
    return record;
}

file_record new_upload_record_of_size(const config_record &config, const char *name, const char *description,
                                      std::uint32_t size, file_record record) {
    record.set_filename(padded_form(name));
    record.set_description(description);
    // The file's own date and its type byte behind the uploader: zeros.
    std::fill_n(record.bytes.begin() + file_record::fields::file_date.offset,
                file_record::fields::file_date.width + file_record::fields::file_type.width, 0);
    record.set_times_downloaded(0);
    record.set_owner_system(0);
    record.set_owner_user(1);
    record.set_flags(0);
    record.set_size(size);
    // User number 1 agrees with the owner set above; JOHN SMITH on system 5 is credited as "John
    // Smith #1 @5".
    record.set_uploader(uploader_text(config.sysop_name(), 1, config.system_number()));
    record.set_date(upload_date_text());
    record.set_upload_time(pf_clock_seconds());
    return record;
}

file_record new_upload_record(const config_record &config, const directory_record &a, const char *name,
                              const char *description, file_record record) {
    const std::optional<std::string> path = area_file_path(a, padded_form(name));
    // A name without a path, a file that does not open and a failed length query all give size 0,
    // and the record is still built.
    pf_file f = path ? pf_open(*path, pf_mode::read_only) : pf_file();
    const std::int64_t length = f ? pf_length(f) : 0;
    return new_upload_record_of_size(config, name, description, static_cast<std::uint32_t>(length < 0 ? 0 : length),
                                     std::move(record));
}
