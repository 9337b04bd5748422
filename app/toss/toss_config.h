// The toss configuration, toss.ini beside CONFIG.DAT unless another is
// given: a small text file of sections and "key = value" lines. ";" or "#"
// opens a comment line; keys and section words are read without regard to
// case.
//
//   [toss]
//   inbound = /srv/ftn/inbound            ; repeatable
//   secure_inbound = /srv/ftn/protected   ; repeatable: TICs from known links only
//   bad = /srv/ftn/bad
//   hold = 48                             ; hours a TIC waits for its file
//   address = 2:250/1                     ; repeatable: our addresses
//   uploader = File echo                  ; the records' uploader
//   [areas]
//   NODEDIFF = 3                          ; echo tag = area number, name or data file
//   [link 2:250/*]
//   password = SECRET
//   uploader = Hub 250
//   [echo NODEDIFF]
//   replace = origin | any | never
//   exists = bad | replace | rename
//   description = tic | diz
//   no_description = No description
//   uploader = Nodelist
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class replace_rule { origin, any, never };
enum class exists_rule { bad, replace, rename };
enum class description_source { tic, diz };

struct toss_inbound {
    std::string path;  // host path
    bool secure = false;
};

struct toss_link {
    std::string pattern;   // a From address, "*" matching any run
    std::string password;  // empty: none asked
    std::string uploader;  // empty: not set here
};

struct toss_echo {
    std::string tag;  // as written
    std::string area; // area number, name or data file name; empty: not mapped
    replace_rule replace = replace_rule::origin;
    exists_rule exists = exists_rule::bad;
    description_source description = description_source::tic;
    std::string no_description = "No description";
    std::string uploader;  // empty: not set here
};

struct toss_config {
    std::vector<toss_inbound> inbound;
    std::string bad;  // host path; empty: "bad" beside the configuration
    std::uint32_t hold_seconds = 48 * 3600;
    std::vector<std::string> addresses;
    std::string uploader;  // empty: the sysop, as an upload credits
    std::vector<toss_echo> echoes;  // the area map and each echo's rules
    std::vector<toss_link> links;
};

struct toss_config_reading {
    toss_config config;
    std::vector<std::string> errors;  // "line N: ..." for each line not understood
};

// Reads the configuration's bytes.
toss_config_reading read_toss_config(std::string_view bytes);

// The echo of a tag, case-blind; null when the tag is not mapped.
const toss_echo *find_echo(const toss_config &config, std::string_view tag);
// The first link whose pattern matches a From address, case-blind; null
// when none.
const toss_link *find_link(const toss_config &config, std::string_view from);
// Whether a pattern with "*" wildcards matches a text, case-blind.
bool wildcard_match(std::string_view pattern, std::string_view text);
