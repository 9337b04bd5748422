/*
 * Builds the boxes naming a file that could not be changed; the wordings differ, but one helper
 * shows them and returns only after a key.
 */
#include "app/dialogs/file_failure.h"

#include "app/dialogs/message_box.h"
#include "platform/path.h"

namespace {

// The failure text is joined directly to the name, so it must bring its own trailing space.
void failure_box(const char *failure, const std::string &shown, const char *note) {
    std::string text = "\n\n\n   " + std::string(failure) + shown;
    if (note) text += "\n   " + std::string(note);
    message_box(any_key_title, text.c_str());
}

}  // namespace

void file_failure_box(const char *failure, const std::string &file, const char *note) {
    failure_box(failure, pf_dos_form(file), note);
}

// Bypasses file_failure_box, whose pf_dos_form call is meant for BBS paths.
void journal_failure_box(const std::string &host_path) {
    failure_box("Could Not Write File: ", host_path, "The File Was Left As It Was");
}

void write_failure_box(const std::string &file) {
    file_failure_box("Could Not Write File: ", file, "The File Was Left As It Was");
}

void changed_box(const std::string &file) {
    file_failure_box("Changed By Another Program: ", file, "The File Was Left As It Was");
}

void damaged_file_box(const std::string &file) { file_failure_box("File Damaged: ", file, "The File Was Left As It Was"); }

// Only damaged is tested, so call this once a change has failed.
void write_failure_box(const write_status &status) {
    if (status.damaged)
        damaged_file_box(status.file);
    else
        write_failure_box(status.file);
}
