// The walk over an archive's entries through libarchive, and the reading of
// the chosen description entry into memory.
#include "app/archive_desc/desc_reader.h"

#include "platform/file.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Candidates, best first; worse than all of them: no candidate.
enum rank : int { diz_top = 1, diz_below, sdi_top, sdi_below, no_rank };

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

int rank_of(archive_entry *e) {
    const mode_t type = archive_entry_filetype(e);
    if (type != 0 && type != AE_IFREG) return no_rank;
    const char *p = archive_entry_pathname(e);
    if (!p) return no_rank;
    std::string_view path(p);
    while (path.substr(0, 2) == "./") path.remove_prefix(2);
    const std::size_t slash = path.find_last_of("/\\");
    const bool top = slash == std::string_view::npos;
    const std::string_view name = top ? path : path.substr(slash + 1);
    if (same_name(name, "FILE_ID.DIZ")) return top ? diz_top : diz_below;
    if (same_name(name, "DESC.SDI")) return top ? sdi_top : sdi_below;
    return no_rank;
}

std::string error_of(archive *a, const char *otherwise) {
    const char *s = archive_error_string(a);
    return s && *s ? s : otherwise;
}

// libarchive's own word for a method or format it lacks.
bool says_unsupported(const std::string &error) {
    return error.find("nsupported") != std::string::npos || error.find("not supported") != std::string::npos;
}

// The compression filters that work in-process here. A filter built without
// its library answers ARCHIVE_WARN and would run an outside program; those
// are left out.
const std::vector<int (*)(archive *)> &in_process_filters() {
    static const std::vector<int (*)(archive *)> filters = [] {
        std::vector<int (*)(archive *)> kept;
        for (int (*f)(archive *) : {archive_read_support_filter_gzip, archive_read_support_filter_bzip2,
                                    archive_read_support_filter_xz, archive_read_support_filter_lzma,
                                    archive_read_support_filter_zstd, archive_read_support_filter_lz4,
                                    archive_read_support_filter_lzip, archive_read_support_filter_compress}) {
            archive *probe = archive_read_new();
            if (!probe) continue;
            if (f(probe) == ARCHIVE_OK) kept.push_back(f);
            archive_read_free(probe);
        }
        return kept;
    }();
    return filters;
}

struct reader {
    archive *a = archive_read_new();
    reader() {
        if (!a) return;
        archive_read_support_format_zip(a);
        archive_read_support_format_7zip(a);
        archive_read_support_format_lha(a);
        archive_read_support_format_rar(a);
        archive_read_support_format_rar5(a);
        archive_read_support_format_cab(a);
        archive_read_support_format_tar(a);
        archive_read_support_format_iso9660(a);
        for (int (*f)(archive *) : in_process_filters()) f(a);
    }
    ~reader() {
        if (a) archive_read_free(a);
    }
    reader(const reader &) = delete;
    reader &operator=(const reader &) = delete;
};

bool solid_format(archive *a) {
    switch (archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) {
    case ARCHIVE_FORMAT_7ZIP:
    case ARCHIVE_FORMAT_RAR:
    case ARCHIVE_FORMAT_RAR_V5:
    case ARCHIVE_FORMAT_CAB: return true;
    default: return false;
    }
}

// Passing over an entry of a compressed stream (tar.gz and the like) or of a
// solid archive means decompressing it, within desc_pass_over_limit, so that
// a bomb in front of the description stays cheap. Other formats seek past.
// Passing over costs decompression: a compression filter below the format,
// or a format whose entries share one compressed stream.
bool costly_to_pass(archive *a) { return archive_filter_count(a) > 1 || solid_format(a); }

// Decompresses the current entry's data block by block, adding to spent.
// False once spent passes the budget. A read error ends the entry; the next
// header read reports the damage.
bool pass_over(archive *a, std::int64_t &spent) {
    for (;;) {
        const void *block = nullptr;
        std::size_t length = 0;
        la_int64_t offset = 0;
        const int r = archive_read_data_block(a, &block, &length, &offset);
        if (r == ARCHIVE_EOF || r < ARCHIVE_WARN) return true;
        spent += static_cast<std::int64_t>(length);
        if (spent > desc_pass_over_limit) return false;
    }
}

// Reads the current entry's data: at most desc_text_limit bytes, and one more
// to learn whether it was cut.
desc_read read_entry(archive *a, archive_entry *e) {
    desc_read r;
    if (archive_entry_is_encrypted(e)) {
        r.status = desc_status::unsupported;
        r.error = "the description entry is encrypted";
        return r;
    }
    std::string buf(desc_text_limit + 1, '\0');
    std::size_t got = 0;
    while (got < buf.size()) {
        const la_ssize_t n = archive_read_data(a, buf.data() + got, buf.size() - got);
        if (n < 0) {
            r.error = error_of(a, "the description entry cannot be read");
            r.status = says_unsupported(r.error) ? desc_status::unsupported : desc_status::damaged;
            return r;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    r.status = desc_status::found;
    r.cut = got > desc_text_limit;
    buf.resize(r.cut ? desc_text_limit : got);
    r.text = std::move(buf);
    r.entry_path = archive_entry_pathname(e);
    return r;
}

desc_read walk(archive *a) {
    desc_read best;
    int best_rank = no_rank;
    std::int64_t spent = 0;
    for (int seen = 0;; ++seen) {
        if (seen == desc_entry_limit) {
            best.limited = true;
            return best;
        }
        archive_entry *e = nullptr;
        const int got = archive_read_next_header(a, &e);
        if (got == ARCHIVE_EOF) return best;
        if (got == ARCHIVE_RETRY) continue;
        if (got == ARCHIVE_FATAL || !e) {
            if (best_rank != no_rank) return best;  // what was read stays good
            best.status = desc_status::damaged;
            best.error = error_of(a, "the archive is damaged");
            if (says_unsupported(best.error)) best.status = desc_status::unsupported;
            return best;
        }
        const int r = got == ARCHIVE_FAILED ? no_rank : rank_of(e);
        if (r < best_rank) {
            best = read_entry(a, e);
            best_rank = r;
            if (r == diz_top) return best;
        } else if (costly_to_pass(a) && !pass_over(a, spent)) {
            best.limited = true;
            return best;
        }
    }
}

// Opening fails when no format or filter recognizes the data (libarchive's
// file-format error, EILSEQ here), and when a recognized compression is cut
// short or broken.
desc_read open_failure(archive *a) {
    desc_read r;
    r.error = error_of(a, "the archive cannot be opened");
    r.status = archive_errno(a) == EILSEQ ? desc_status::unsupported : desc_status::damaged;
    return r;
}

desc_read not_opened(std::string why) {
    desc_read r;
    r.status = desc_status::not_opened;
    r.error = std::move(why);
    return r;
}

}  // namespace

desc_read read_archive_desc(const void *data, std::size_t size) {
    reader rd;
    if (!rd.a) return not_opened("no memory for the archive reader");
    if (archive_read_open_memory(rd.a, data, size) != ARCHIVE_OK) return open_failure(rd.a);
    return walk(rd.a);
}

desc_read read_archive_desc(const std::string &host_path) {
    pf_file f = pf_open_host(host_path, pf_mode::read_only);
    if (!f) return not_opened(std::strerror(errno));
    reader rd;  // freed before the descriptor closes
    if (!rd.a) return not_opened("no memory for the archive reader");
    if (archive_read_open_fd(rd.a, f.fd, 64 * 1024) != ARCHIVE_OK) return open_failure(rd.a);
    return walk(rd.a);
}
