/*
 * Recognises a directory record by its content after its position may have changed. Identities are
 * taken from records with identity_of, directly or through a tag list, and find_record later looks
 * them up in a possibly altered image, trying the remembered number before scanning from 1.
 */
#include "app/bbsdata/record_identity.h"

#include "app/bbsdata/names.h"

namespace {
bool holds(const dir_image &image, std::uint32_t k, const record_identity &id) {
    // The bounds come first, so record(k) is read only for a number that is counted and present.
    if (k < 1 || k > image.count() || !image.has_record(k)) return false;
    const file_record r = image.record(k);
    return r.bytes == id.record.bytes && padded_form(r.filename()) == id.padded;
}
}  // namespace

record_identity identity_of(const file_record &record, std::uint32_t number) {
    return {padded_form(record.filename()), record, number};
}

std::uint32_t find_record(const dir_image &image, const record_identity &id) {
    if (holds(image, id.number, id)) return id.number;
    const std::uint32_t n = image.count();
    // The scan ends at the first number the image has no record for, even if the count goes
    // higher.
    for (std::uint32_t k = 1; k <= n && image.has_record(k); ++k)
        if (holds(image, k, id)) return k;
    return 0;
}

std::uint32_t find_record(const dir_image &image, const record_identity &id, const std::vector<bool> &gone) {
    // Numbers past the end of gone count as still there, so an empty or short list is allowed.
    auto left = [&](std::uint32_t k) { return k >= gone.size() || !gone[k]; };
    if (left(id.number) && holds(image, id.number, id)) return id.number;
    const std::uint32_t n = image.count();
    for (std::uint32_t k = 1; k <= n && image.has_record(k); ++k)
        if (left(k) && holds(image, k, id)) return k;
    return 0;
}

std::vector<record_identity> collect_tagged_identities(const dir_image &image, std::span<const std::int16_t> tags) {
    std::vector<record_identity> ids;
    for (std::int16_t t : tags) {
        if (t == -1) break;
        if (t < 1 || t > image.count() || !image.has_record(static_cast<std::uint32_t>(t))) continue;
        ids.push_back(identity_of(image.record(static_cast<std::uint32_t>(t)), static_cast<std::uint32_t>(t)));
    }
    return ids;
}
