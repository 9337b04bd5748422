/*
 * Opens an output and later finishes it, printing any failure itself, so that a caller has only
 * null or false to act on.
 */
#include "app/cli/output_file.h"

#include "app/cli/messages.h"

#include <cerrno>

std::unique_ptr<pf_text_writer> create_output(const std::string &host_path) {
    std::fflush(stdout);
    // Cleared so that an older error is not reported; EIO serves when the open sets none.
    errno = 0;
    pf_file f = host_path == "-" ? pf_open_stdout() : pf_open_host(host_path, pf_mode::write_truncate);
    if (!f) {
        print_error(file_error(host_path, "cannot create", errno ? errno : EIO));
        return nullptr;
    }
    return std::make_unique<pf_text_writer>(std::move(f));
}

bool finish_output(pf_text_writer &out, const std::string &host_path) {
    if (out.finish()) return true;
    print_error(file_error(host_path, "cannot write", out.error()));
    return false;
}
