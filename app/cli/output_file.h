// Files that ambrelutil writes on request (lists, exports): host paths as
// given on its command line, "-" standing for standard output.
#pragma once

#include "platform/text_writer.h"

#include <memory>
#include <string>

// A writer on the file, created or truncated; null (after printing the
// error) when it cannot be created.
std::unique_ptr<pf_text_writer> create_output(const std::string &host_path);

// Finishes the writer; false (after printing the error) when a write failed.
bool finish_output(pf_text_writer &out, const std::string &host_path);
