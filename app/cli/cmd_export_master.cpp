// export master LEVEL FILE: the master file list for a level, as the batch
// form writes it (text), the same text in UTF-8, or as one JSON document.
#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/dir_stream.h"
#include "app/cli/commands.h"
#include "app/cli/exit_status.h"
#include "app/cli/messages.h"
#include "app/cli/output_file.h"
#include "app/cli/utf8_text.h"
#include "app/reports/master_list.h"
#include "platform/path.h"

#include <optional>

namespace {

struct export_master_options {
    int level = 0;
    std::string file;             // host path; "-" is standard output
    std::string format = "text";  // text, utf8 or json
};

void add_export_master_options(CLI::App &app, export_master_options &o) {
    app.add_option("LEVEL", o.level, "the download security level, 0-255")->required()->check(CLI::Range(0, 255));
    app.add_option("FILE", o.file, "the list file to write (- for standard output)")
        ->required()
        ->option_text("FILE")
        ->transform(from_start_directory());
    app.add_option("--format", o.format, "text (the BBS's bytes, as `ambrel LEVEL FILE` writes it), utf8 or json")
        ->check(CLI::IsMember({"text", "utf8", "json"}));
}

// The batch form's list with every row turned into UTF-8: the shared writer
// writes into a writer without a file (which drops everything) and hands
// each row over, so the rows are those of the text form byte for byte.
std::uint32_t write_utf8_list(pf_text_writer &out, const bbs_session &bbs, int level) {
    out.write(cp437_rows_to_shown_utf8(list_head_row(bbs.config.bbs_name())));
    pf_text_writer discard{pf_file()};
    master_list_options options;
    options.on_row = [&](std::string_view row) { out.write(cp437_rows_to_shown_utf8(row)); };
    const std::uint32_t total = write_master_list(discard, bbs.config, bbs.table, level, options);
    out.write(list_total_row(total));
    return total;
}

// The same areas and files as the list, as one JSON document written piece
// by piece, so memory stays the same however large the BBS.
std::uint32_t write_json_list(pf_text_writer &out, const bbs_session &bbs, int level) {
    out.write("{\"bbs_name\":" + json_text(bbs.config.bbs_name()).dump() + ",\"level\":" + std::to_string(level) +
              ",\"areas\":[");
    std::uint32_t total = 0;
    bool first_area = true;
    for (std::size_t i = 0; i < bbs.table.size(); ++i) {
        const directory_record &area = bbs.table[i];
        if (!area_visible(area, level)) continue;
        dir_reader reader(area_dir_path(bbs.config, area));
        const std::uint16_t count = reader.is_open() ? reader.count() : 0;
        total += count;
        nlohmann::ordered_json head = {{"number", i + 1}, {"name", json_text(area.name())}, {"files", count}};
        std::string text = head.dump();
        text.back() = ',';
        out.write((first_area ? "" : ",") + text + "\"records\":[");
        first_area = false;
        std::optional<area_file_index> present;
        file_record r;
        bool first = true;
        while (reader.next(r)) {
            if (!present) present.emplace(area);
            const bool on_disk = present->present(r.filename());
            nlohmann::ordered_json o = {{"name", json_text(r.filename())},
                                {"file", json_text(pf_plain_name(r.filename()))},
                                {"size", r.size()},
                                {"size_text", size_text_of(r.size(), on_disk)},
                                {"present", on_disk},
                                {"description", json_text(r.description())}};
            if (!first) out.write(",");
            out.write(o.dump());
            first = false;
        }
        out.write("]}");
    }
    out.write("],\"total\":" + std::to_string(total) + "}\n");
    return total;
}

int run_export_master(const bbs_session &bbs, const export_master_options &options) {
    std::unique_ptr<pf_text_writer> out = create_output(options.file, bbs);
    if (!out) return cli_failed;
    std::uint32_t total = 0;
    if (options.format == "utf8")
        total = write_utf8_list(*out, bbs, options.level);
    else if (options.format == "json")
        total = write_json_list(*out, bbs, options.level);
    else
        total = write_master_list(*out, bbs.config, bbs.table, options.level);
    if (!finish_output(*out, options.file)) return cli_failed;
    if (options.file != "-") print_line("wrote " + options.file + ": " + std::to_string(total) + " files");
    return cli_done;
}

}  // namespace

constinit const cli_command export_master_command{
    "master", "the master file list for a security level",
    declare_options<export_master_options, add_export_master_options, run_export_master>};
