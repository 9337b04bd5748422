#include "app/cli/upload_descriptions.h"

#include "app/bbsdata/colour_codes.h"
#include "app/bbsdata/names.h"
#include "app/bbsdata/whole_file.h"
#include "app/cli/messages.h"
#include "app/archivers/upload_desc.h"
#include "platform/dir_search.h"
#include "platform/file.h"
#include "platform/path.h"

#include <algorithm>
#include <cerrno>

namespace {

// The configured archiver runs with no terminal to hand over: the command
// line has no screen to put away and paint again.
const pf_terminal_hooks no_terminal{};

// The largest list file read (a file echo's FILES.BBS is far smaller).
constexpr std::size_t list_file_limit = std::size_t{64} << 20;

// A --list file: DESCRIPT.ION when its name is that or ends in ".ION", else
// FILES.BBS. Its entries by the padded form of their names (the first entry
// of a name counts). False after printing the error when it cannot be read.
bool read_list(const std::string &host_path, const list_read_options &options, text_charset charset,
               std::unordered_map<std::string, upload_descriptions::entry_read> &entries, std::vector<listed_name> &listed) {
    errno = 0;
    pf_file f = pf_open_host(host_path, pf_mode::read_only);
    std::vector<unsigned char> bytes;
    if (!f) {
        print_error(open_error(host_path, "cannot open", errno ? errno : ENOENT));
        return false;
    }
    switch (read_whole_file(f, bytes, list_file_limit)) {
    case whole_file_read::whole: break;
    case whole_file_read::too_large:
        print_error(host_path + ": larger than " + std::to_string(list_file_limit >> 20) + " MB: not a list");
        return false;
    case whole_file_read::failed:
        print_error(file_error(host_path, "cannot read", errno ? errno : EIO));
        return false;
    }
    // Made CP437 first, so that columns and widths count characters.
    const cp437_text text =
        to_cp437(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()), charset);
    std::string base = host_path.substr(host_path.find_last_of('/') + 1);
    const bool ion = pf_same_ignoring_case(base, "DESCRIPT.ION") ||
                     (base.size() > 4 && pf_same_ignoring_case(std::string_view(base).substr(base.size() - 4), ".ION"));
    for (list_entry &e : (ion ? read_descript_ion(text.text, options) : read_files_bbs(text.text, options)).entries) {
        // An entry's lines are its name's and the continuation lines below it.
        listed.push_back({pf_upper(e.name), e.line, e.name});
        if (!pf_is_short_name(e.name)) continue;
        upload_descriptions::entry_read r{std::move(e), {}};
        auto c = std::lower_bound(text.unconverted.begin(), text.unconverted.end(), r.entry.line,
                                  [](const unconverted_char &u, std::size_t line) { return u.line < line; });
        for (; c != text.unconverted.end() && c->line <= r.entry.line + r.entry.extended.size(); ++c)
            r.unconverted.push_back(*c);
        entries.try_emplace(padded_form(r.entry.name), std::move(r));
    }
    return true;
}

}  // namespace

bool upload_descriptions::load_list(const std::string &host_path, const list_read_options &options) {
    std::vector<listed_name> all;
    if (!read_list(host_path, options, reading_.charset, list_, all)) return false;
    for (listed_name &n : all)
        if (listed_upper_.insert(n.upper).second) listed_.push_back(std::move(n));
    return true;
}

bool upload_descriptions::lists(std::string_view disk_name) const {
    return !listed_upper_.empty() && listed_upper_.count(pf_upper(disk_name)) > 0;
}

std::optional<described> upload_descriptions::description_of(const directory_record &a, const std::string &name,
                                                              const std::string &padded, bool may_run_archiver,
                                                              char *later) const {
    if (auto it = list_.find(padded); it != list_.end()) {
        const list_entry &e = it->second.entry;
        std::vector<std::string> lines{e.description};
        lines.insert(lines.end(), e.extended.begin(), e.extended.end());
        if (reading_.strip_codes)
            for (std::string &line : lines) line = strip_colour_codes(line);
        if (auto f = map_desc_lines(lines)) return described{*f, "list", std::nullopt, e.date, it->second.unconverted};
    }
    if (diz_) {
        // The name is as the directory listing gave it. The archiver runs
        // from one thread only: it is a child of this process.
        if (may_run_archiver) {
            if (auto f = offered_description(config_, no_terminal, a, name, reading_))
                return described{*f, "diz", std::nullopt, std::nullopt, f->unconverted};
        } else {
            const offered_reading d = read_offered_description(a, name, reading_);
            if (d.fields) return described{*d.fields, "diz", std::nullopt, std::nullopt, d.fields->unconverted};
            if (d.needs_archiver) {
                *later = 1;
                return std::nullopt;
            }
        }
    }
    if (!description_.text.empty())
        if (auto f = map_desc_lines({description_.text}))
            return described{*f, "option", std::nullopt, std::nullopt, description_.unconverted};
    return std::nullopt;
}
