// Where ambrelutil upload takes a file's description from, in this order:
// the --list file (a FILES.BBS or DESCRIPT.ION), with --diz the archive's
// description file, the --description text.
#pragma once

#include "app/archive_desc/desc_map.h"
#include "app/bbsdata/records.h"
#include "app/cli/list_files.h"
#include "charset/text_charset.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct described {
    desc_fields fields;
    const char *source = "";  // list, diz or option
    std::optional<file_record> record;  // made already, beside the reading
    std::optional<list_date> date;      // the list's date column for the file
    std::vector<unconverted_char> unconverted;  // characters with no CP437 form
};

// An entry of the --list file: its name as written, upper case, and line.
struct listed_name {
    std::string upper;
    std::size_t line = 0;
    std::string name;
};

class upload_descriptions {
public:
    // An entry of the list with the characters of its lines that have no
    // CP437 form.
    struct entry_read {
        list_entry entry;
        std::vector<unconverted_char> unconverted;
    };

    // `description` is UTF-8; empty: none. Lists and description files are
    // read as `reading` says (their character set, whether colour codes are
    // taken out; --description keeps its codes). The configured archivers
    // are those of `config`, which must outlive this.
    upload_descriptions(const config_record &config, bool diz, const std::string &description, desc_reading reading)
        : config_(config), diz_(diz), description_(to_cp437(description, text_charset::utf8)), reading_(reading) {}

    // Reads the --list file (host path); false after printing the error
    // when it cannot be read.
    bool load_list(const std::string &host_path, const list_read_options &options);

    // Whether the list has an entry for the name found on disk (any case).
    bool lists(std::string_view disk_name) const;
    // The list's entries in its order, one per name.
    const std::vector<listed_name> &listed() const { return listed_; }

    // The description of the file `name` (as the directory listing gave it)
    // of area `a`. On a thread (may_run_archiver false), a name whose
    // archive only the configured archiver reads is left for later: *later
    // is set.
    std::optional<described> description_of(const directory_record &a, const std::string &name,
                                            const std::string &padded, bool may_run_archiver,
                                            char *later = nullptr) const;

private:
    const config_record &config_;
    bool diz_;
    cp437_text description_;
    desc_reading reading_;
    std::unordered_map<std::string, entry_read> list_;  // by padded name; the first entry of a name counts
    std::vector<listed_name> listed_;
    std::unordered_set<std::string> listed_upper_;
};
