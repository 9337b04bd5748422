// The directory listings the path resolver reads to find a name without
// regard to case, kept while a pf_listing_scope lives: a directory of many
// files is then listed once per operation, not once per file looked up in
// it. The write gate tells the memo of every entry the program makes or
// removes, so the memo follows this process's own changes; a name another
// process gives a directory meanwhile is still found when it is spelt as
// asked (the resolver looks for the exact name first), only a spelling in
// another case can be missed until the scope ends. Outside a scope nothing is
// kept and every lookup lists the directory afresh.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Scopes may nest; the memo is dropped when the outermost one ends.
class pf_listing_scope {
public:
    pf_listing_scope();
    ~pf_listing_scope();
    pf_listing_scope(const pf_listing_scope &) = delete;
    pf_listing_scope &operator=(const pf_listing_scope &) = delete;
};

// The entry of the directory `dir` ("" is the current one) whose name equals
// `name` without regard to ASCII case, the byte-wise smallest of several;
// nothing when there is none or the directory cannot be listed. Lists the
// directory once per scope.
std::optional<std::string> pf_find_ignoring_case(const std::string &dir, std::string_view name);

// The gate's reports, after a change succeeded: the entry at `path` was made,
// or removed; or something changed that the memo cannot follow (a directory
// removed, an entry changed through a directory descriptor): it forgets all.
void pf_listing_added(const char *path);
void pf_listing_removed(const char *path);
void pf_listing_forget_all();

// How many directories were listed since the program started (for tests).
unsigned long pf_listings_read();
