// Archives made by the real archivers for the reader's tests, in a scratch
// directory: members are written there, then packed by the archiver run in
// that directory, so that the archive holds exactly the relative paths given.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/child.h"
#include "tools/samplebbs/scratch_dir.h"

enum class archiver { zip_stored, zip_deflated, seven_zip, lzh, tar_gz, tar_bz2, tar_xz, arj };

inline const char *archiver_name(archiver a) {
    switch (a) {
    case archiver::zip_stored: return "zip_stored";
    case archiver::zip_deflated: return "zip_deflated";
    case archiver::seven_zip: return "seven_zip";
    case archiver::lzh: return "lzh";
    case archiver::tar_gz: return "tar_gz";
    case archiver::tar_bz2: return "tar_bz2";
    case archiver::tar_xz: return "tar_xz";
    case archiver::arj: return "arj";
    }
    return "?";
}

// The command that packs members into archive (both relative to the current
// directory), argv[0] first.
inline std::vector<std::string> pack_command(archiver a, const std::string &archive) {
    switch (a) {
    case archiver::zip_stored: return {"zip", "-q", "-X", "-0", archive};
    case archiver::zip_deflated: return {"zip", "-q", "-X", "-9", archive};
    case archiver::seven_zip: return {"7z", "a", "-bd", "-y", "-bso0", "-bsp0", archive};
    case archiver::lzh: return {"jlha", "a", archive};
    case archiver::tar_gz: return {"tar", "czf", archive};
    case archiver::tar_bz2: return {"tar", "cjf", archive};
    case archiver::tar_xz: return {"tar", "cJf", archive};
    case archiver::arj: return {"arj", "a", "-y", archive};
    }
    return {};
}

inline const char *archive_file_name(archiver a) {
    switch (a) {
    case archiver::zip_stored:
    case archiver::zip_deflated: return "out.zip";
    case archiver::seven_zip: return "out.7z";
    case archiver::lzh: return "out.lzh";
    case archiver::tar_gz: return "out.tgz";
    case archiver::tar_bz2: return "out.tar.bz2";
    case archiver::tar_xz: return "out.tar.xz";
    case archiver::arj: return "OUT.ARJ";
    }
    return "out";
}

// Runs a program in dir with its standard output thrown away; its status.
inline int run_in(const std::string &dir, const std::vector<std::string> &argv) {
    cwd_guard here(dir);
    const int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    pf_child_options o;
    o.stdout_fd = devnull;
    const int rc = pf_run_program(argv[0], argv, o);
    if (devnull >= 0) ::close(devnull);
    return rc;
}

using member = std::pair<std::string, std::string>;  // relative path, contents

// Writes the members into the directory sub of scratch and packs them, in
// the order given, into "SUB-out.EXT" beside it; the archive's host path
// (empty after a failed expectation).
inline std::string make_archive(const scratch_dir &scratch, archiver a, const std::vector<member> &members,
                                const std::string &sub = "src") {
    for (const member &m : members) scratch.write(sub + "/" + m.first, m.second);
    const std::string name = sub + "-" + archive_file_name(a);
    std::vector<std::string> argv = pack_command(a, "../" + name);
    for (const member &m : members) argv.push_back(m.first);
    const int rc = run_in(scratch / sub, argv);
    EXPECT_EQ(rc, 0) << argv[0] << " failed for " << archiver_name(a)
                     << " (scripts/deps installs the archivers the tests use)";
    return rc == 0 ? scratch / name : std::string();
}
