#include "app/web/export_html.h"

#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/dir_stream.h"
#include "app/bbsdata/ext_stream.h"
#include "app/bbsdata/ext_walk.h"
#include "app/bbsdata/names.h"
#include "app/bbsdata/whole_file.h"
#include "app/web/assets.h"
#include "app/web/pages.h"
#include "platform/bbs_lock.h"
#include "platform/directory.h"
#include "platform/file.h"
#include "platform/host_files.h"
#include "platform/path.h"
#include "platform/system.h"
#include "platform/work_threads.h"

#include <algorithm>
#include <cerrno>
#include <optional>

namespace {

bool starts_with_ignoring_case(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && pf_same_ignoring_case(s.substr(0, prefix.size()), prefix);
}

// Where the links of an area's files start: the base given, or the way from
// the export to the area's directory. Empty: the area's files get no links.
std::string link_prefix(const web_export_options &options, const directory_record &area) {
    if (options.links == web_links::base) return options.link_base;
    if (options.links != web_links::relative) return {};
    const std::optional<std::string> host = pf_resolve_path(area.path());
    if (!host) return {};
    const std::string to = pf_absolute_host_path(*host);
    // "./" first: a relative link never reads as a scheme.
    std::string way = pf_relative_path(to, options.out);
    return (way == "." ? "." : way.rfind("..", 0) == 0 ? way : "./" + way) + "/";
}

struct area_read {
    bool readable = false;
    std::vector<web_file> files;
};

// The area's .dir and .EXT under its shared lock, as of one moment (a lock
// not had in time does not stop the export, as for the lists).
area_read read_area(const config_record &config, const directory_record &area, const std::string &prefix,
                    std::vector<web_problem> &problems) {
    area_read out;
    const std::string dir_path = area_dir_path(config, area), ext_path = area_ext_path(config, area);
    pf_bbs_lock lock;
    lock.acquire({dir_path, ext_path}, pf_lock_kind::shared);
    errno = 0;
    dir_reader reader(dir_path);
    if (!reader.is_open()) {
        problems.push_back({dir_path, "cannot open", errno ? errno : ENOENT});
        return out;
    }
    out.readable = true;
    out.files.reserve(reader.count());
    web_file f;
    while (reader.next(f.record)) out.files.push_back(f);
    std::vector<unsigned char> image;
    errno = 0;
    pf_file ext = pf_open(ext_path, pf_mode::read_only);
    if (ext) {
        const whole_file_read got = read_whole_file(ext, image, ext_image_limit);
        if (got != whole_file_read::whole) problems.push_back({ext_path, "cannot read", got == whole_file_read::too_large ? EFBIG : EIO});
    } else if (errno != ENOENT && errno != 0) {
        problems.push_back({ext_path, "cannot read", errno});
    }
    lock.release();

    const ext_first_entries texts(image);
    std::optional<area_file_index> present;
    if (!out.files.empty()) present.emplace(area);
    for (web_file &file : out.files) {
        const std::string_view name = file.record.filename();
        if (const std::string *text = texts.text_of_file(name)) file.extended = *text;
        file.present = present->present(name);
        // Only a name that names a file gets a link.
        if (!prefix.empty() && area_file_path(area, name)) file.link = prefix + url_path_part(pf_plain_name(name));
    }
    return out;
}

bool write_page(const std::string &dir, std::string_view name, std::string_view bytes, std::vector<web_problem> &problems) {
    const std::string path = dir + "/" + std::string(name);
    pf_host_owner owner;
    owner.mode = 0644;
    if (pf_host_write_new(path, bytes.data(), bytes.size(), owner)) return true;
    problems.push_back({path, "cannot write", errno ? errno : EIO});
    return false;
}

// One area read and its page written, with what went wrong on the way.
struct area_page_work {
    area_read got;
    web_area summary;
    std::vector<web_problem> problems;
    bool written = false;
};

area_page_work write_area_page(const config_record &config, const std::vector<directory_record> &table,
                               const web_export_options &options, const std::string &dir, int index) {
    area_page_work w;
    const directory_record &area = table[static_cast<std::size_t>(index)];
    w.got = read_area(config, area, link_prefix(options, area), w.problems);
    w.summary.number = index + 1;
    w.summary.name = std::string(area.name());
    w.summary.readable = w.got.readable;
    html page;
    area_page(page, options.site, w.summary, w.got.files);
    w.written = write_page(dir, area_page_name(index + 1), page.bytes(), w.problems);
    return w;
}

// The target may be missing, an empty directory or an earlier export.
bool target_replaceable(const std::string &out, std::vector<web_problem> &problems) {
    const pf_host_info info = pf_host_stat(out, false);
    if (!info.exists) return true;
    const int err = pf_host_directory_error(out);
    if (info.link || err) {
        problems.push_back({out, "is not a directory", info.link ? ENOTDIR : err});
        return false;
    }
    const std::vector<std::string> names = pf_list_names(out);
    if (names.empty()) return true;
    for (const std::string &n : names)
        if (n == export_marker_name) return true;
    problems.push_back({out, "holds other files than an export (no " + std::string(export_marker_name) +
                                 "): name a new or empty directory",
                        0});
    return false;
}

std::string base_of(const std::string &path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool link_base_allowed(std::string_view base) {
    if (starts_with_ignoring_case(base, "http://") || starts_with_ignoring_case(base, "https://")) return true;
    // A scheme is letters, digits, "+", "-", "." before a ":" that comes
    // before any "/", "?" or "#".
    const std::size_t colon = base.find(':');
    return colon == std::string_view::npos || base.find_first_of("/?#") < colon;
}

web_export_result export_html(const config_record &config, const std::vector<directory_record> &table,
                              const web_export_options &options) {
    web_export_result result;
    std::string out = options.out;
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    if (!target_replaceable(out, result.problems)) return result;
    std::string prefix = ".";  // built in steps: GCC 12 warns falsely of an overlap in "." + base + ".new-"
    prefix += base_of(out);
    prefix += ".new-";
    const std::optional<std::string> made = pf_make_private_dir(pf_parent_dir(out), prefix);
    if (!made) {
        result.problems.push_back({pf_parent_dir(out), "cannot make a directory in", errno ? errno : EIO});
        return result;
    }
    const std::string &dir = *made;
    web_figures figures;
    bool ok = true;
    std::vector<int> shown;
    for (int index : options.areas)
        if (table[static_cast<std::size_t>(index)].dsl() <= options.level) shown.push_back(index);
    // A few areas at a time are read and their pages written side by side;
    // their figures are then added in the areas' order, so the bytes are the
    // same whatever the threads did, and only those areas' files are held.
    constexpr std::size_t side_by_side = 8;
    for (std::size_t first = 0; ok && first < shown.size(); first += side_by_side) {
        const std::size_t n = std::min(side_by_side, shown.size() - first);
        std::vector<area_page_work> work(n);
        for_each_on_threads(
            n, [&](std::size_t i) { work[i] = write_area_page(config, table, options, dir, shown[first + i]); }, 1);
        for (area_page_work &w : work) {
            result.problems.insert(result.problems.end(), w.problems.begin(), w.problems.end());
            add_area_figures(figures, options.site, std::move(w.summary), w.got.files);
            ++result.areas;
            result.files += w.got.files.size();
            if (!w.written) {
                ok = false;
                break;
            }
        }
    }
    ok = ok && write_page(dir, "index.html", index_page(options.site, figures), result.problems) &&
         write_page(dir, "new.html", new_page(options.site, figures), result.problems) &&
         write_page(dir, "stats.html", stats_page(options.site, figures), result.problems) &&
         write_page(dir, stylesheet_name, stylesheet_text(), result.problems) &&
         write_page(dir, script_name, script_text(), result.problems) &&
         write_page(dir, export_marker_name, "The pages of ambrelutil export html.\n", result.problems);
    if (ok) {
        pf_host_sync_dir(dir);
        if (const int err = pf_put_dir_in_place(dir, out, 0755)) {
            result.problems.push_back({out, "cannot put the new export in place of", err});
            ok = false;
        } else {
            pf_host_sync_dir(pf_parent_dir(out));
        }
    }
    if (!ok) pf_remove_tree(dir);
    result.in_place = ok;
    return result;
}
