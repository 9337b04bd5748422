// The outcome of a change to one of the BBS's files, naming the file when
// the change could not be made, so that the operator can be told which.
#pragma once

#include <string>

struct write_status {
    enum code_t {
        done,     // the new content is in place (or nothing needed changing)
        missing,  // the file could not be opened at all; nothing was written
        failed,   // the file is there but could not be written; it is unchanged
    };
    code_t code = done;
    std::string file;  // the BBS path concerned, for missing and failed
    // With failed: the file is longer than such a file can be (a .dir beyond
    // its header and 65,535 records), so it was neither read whole nor copied.
    bool damaged = false;

    bool ok() const { return code == done; }
    static write_status success() { return {}; }
    static write_status missing_file(std::string path) { return {missing, std::move(path)}; }
    static write_status failed_file(std::string path) { return {failed, std::move(path)}; }
    static write_status damaged_file(std::string path) { return {failed, std::move(path), true}; }
};
