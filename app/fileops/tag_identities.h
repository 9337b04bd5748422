// The tagged files of an area as identities: the listing's tags (record
// numbers) become padded names and record bytes as the walk starts, so that
// every removal that shifts the records behind it, and every other record of
// the same name, leaves the record the operator tagged the one that is
// given.
#pragma once

#include "app/bbsdata/record_identity.h"

#include <functional>
#include <string>

// Calls each(id) for every tagged record of the area's .dir file that is
// still there as it was tagged, in tagging order, until each returns false.
// The operator is told when the file is there but may not be changed.
// tagged_names receives the records' padded names, as the listing's tags
// are shared.
void for_each_tagged_identity(const std::string &dir_path, const std::function<bool(const record_identity &id)> &each);
