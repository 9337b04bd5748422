#include "app/archivers/desc_extract.h"

#include "app/archive_desc/desc_reader.h"
#include "app/archivers/command_template.h"
#include "app/archivers/host_names.h"
#include "platform/child.h"
#include "platform/dir_file_read.h"
#include "platform/directory.h"
#include "platform/temp_stream.h"

#include <vector>

namespace {

// The names the archiver is asked for: as DOS writes them and in lower case,
// since archivers compare member names with their case.
const char *const member_names[] = {"FILE_ID.DIZ", "file_id.diz", "DESC.SDI", "desc.sdi"};

// Removes the private directory however the extraction ends.
struct dir_remover {
    std::string dir;
    ~dir_remover() { pf_remove_tree(dir); }
};

// Runs the archiver in dir with the terminal handed over and its standard
// output thrown away. The program's own current directory is left alone, so
// other threads may go on reading meanwhile.
void run_in(const pf_terminal_hooks &terminal, const std::string &dir, const std::vector<std::string> &words,
            int time_limit_seconds) {
    const temp_stream sink = open_temp_stream();
    pf_child_options options;
    options.terminal = &terminal;
    options.stdout_fd = sink ? fileno(sink.get()) : -1;
    options.time_limit_seconds = time_limit_seconds;
    options.working_directory = dir;
    pf_run_program(words[0], words, options);
}

}  // namespace

std::optional<std::string> extract_desc_file(const config_record &config, const pf_terminal_hooks &terminal,
                                             const std::string &archive, std::string_view extension,
                                             int time_limit_seconds) {
    for (int i = 0; i < config_record::archiver_count; ++i) {
        const archiver_entry entry = config.archiver(i);
        if (!archiver_serves(entry, extension)) continue;
        std::vector<std::string> words = expand_command(entry.extract_command(), archive);
        if (words.empty()) continue;
        for (const char *name : member_names) words.emplace_back(name);
        // A fresh directory for each run: nothing another archive left is seen.
        const std::optional<std::string> dir = make_work_dir(config, "ambrel-desc-");
        if (!dir) return std::nullopt;
        const dir_remover remover{*dir};
        run_in(terminal, *dir, words, time_limit_seconds);
        for (const char *name : {"FILE_ID.DIZ", "DESC.SDI"})
            if (std::optional<std::string> text = pf_read_dir_file(*dir, name, desc_text_limit)) return text;
    }
    return std::nullopt;
}
