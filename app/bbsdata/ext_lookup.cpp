#include "app/bbsdata/ext_lookup.h"

#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/ext_stream.h"
#include "app/bbsdata/names.h"
#include "platform/file.h"

std::optional<std::string> ext_find_same_file(const config_record &config, std::string_view name,
                                              const directory_record &area, bool *opened) {
    const std::string path = area_ext_path(config, area);
    // Opened for reading and writing, as the change that may follow needs
    // it, so that a file that may not be written is told before the operator
    // types a text; never created.
    pf_file f = pf_open(path, pf_mode::read_write);
    if (!f) {
        *opened = !pf_file_id_of(path);  // nothing there: no entry at all
        return std::nullopt;
    }
    const std::string n(name);
    ext_stream s(f);
    ext_entry e;
    ext_header h;
    while (s.next(e, h)) {
        if (e.damaged() || e.cut_short() || !same_padded_form(ext_header_name(h), n)) continue;
        std::string text;
        if (!s.read_text(e, text)) break;
        *opened = true;
        return text;
    }
    *opened = !s.failed();
    return std::nullopt;
}
