// Files that ambrelutil writes on request (lists, exports): host paths as
// given on its command line, "-" standing for standard output. None of
// them is ever written over a file of the BBS (app/bbsdata/bbs_file_set.h).
#pragma once

#include "app/cli/bbs_session.h"
#include "platform/text_writer.h"

#include <memory>
#include <string>
#include <string_view>

// A writer on the file: a new file created, an existing one cut, a device
// or pipe written as it is; null (after printing the error) when it cannot
// be opened or is a file of the BBS (then nothing is created or changed).
std::unique_ptr<pf_text_writer> create_output(const std::string &host_path, const bbs_session &bbs);

// Finishes the writer; false (after printing the error) when a write failed.
bool finish_output(pf_text_writer &out, const std::string &host_path);

// Writes an export's own file whole as a new directory entry: a link or
// another name standing at the path is replaced, never written through; a
// file of the BBS there is refused. False after printing the error.
bool write_new_output(const std::string &host_path, std::string_view text, const bbs_session &bbs);
