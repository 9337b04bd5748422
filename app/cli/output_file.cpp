/*
 * Writes output files by two routes and prints the errors itself, so callers only pass the failure
 * on. create_output hands out a writer, and finish_output must be called at its end to learn
 * whether the writes succeeded; write_new_output does the whole job in one call from text already
 * in memory. Both refuse a path that is a file of the BBS.
 */
#include "app/cli/output_file.h"

#include "app/bbsdata/bbs_file_set.h"
#include "app/cli/messages.h"
#include "platform/safe_replace.h"

#include <cerrno>

namespace {
void refuse_bbs_file(const std::string &host_path, const std::string &bbs_file) {
    print_error(host_path + ": cannot create: is the BBS file " + bbs_file + "; nothing was written");
}
}  // namespace

std::unique_ptr<pf_text_writer> create_output(const std::string &host_path, const bbs_session &bbs) {
    // Text still buffered for stdout goes out now, so that it cannot come after what the new
    // writer sends there.
    std::fflush(stdout);
    if (host_path == "-") return std::make_unique<pf_text_writer>(pf_open_stdout());
    list_file opened = open_list_file_host(host_path, bbs.config, bbs.table);
    if (opened.bbs_file) {
        refuse_bbs_file(host_path, *opened.bbs_file);
        return nullptr;
    }
    if (!opened.file) {
        print_error(file_error(host_path, "cannot create", opened.error));
        return nullptr;
    }
    return std::make_unique<pf_text_writer>(std::move(opened.file));
}

bool finish_output(pf_text_writer &out, const std::string &host_path) {
    if (out.finish()) return true;
    print_error(file_error(host_path, "cannot write", out.error()));
    return false;
}

bool write_new_output(const std::string &host_path, std::string_view text, const bbs_session &bbs) {
    if (const std::optional<std::string> bbs_file = bbs_file_at_host(host_path, bbs.config, bbs.table)) {
        refuse_bbs_file(host_path, *bbs_file);
        return false;
    }
    pf_replacement file;
    // Cleared so that a failure that sets no errno is told as EIO and not as some older error.
    errno = 0;
    if (!file.begin_entry_host(host_path)) {
        print_error(file_error(host_path, "cannot create", errno ? errno : EIO));
        return false;
    }
    // commit is reached only when the whole text was written.
    if (!file.write(text.data(), text.size()) || !file.commit()) {
        print_error(file_error(host_path, "cannot write", errno ? errno : EIO));
        return false;
    }
    return true;
}
