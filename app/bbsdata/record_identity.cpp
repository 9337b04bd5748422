#include "app/bbsdata/record_identity.h"

#include "app/bbsdata/names.h"

record_identity identity_of(const file_record &record) { return {padded_form(record.filename()), record}; }

std::uint32_t find_record(const dir_image &image, const record_identity &id) {
    const std::uint32_t n = image.count();
    for (std::uint32_t k = 1; k <= n && image.has_record(k); ++k) {
        const file_record r = image.record(k);
        if (r.bytes == id.record.bytes && padded_form(r.filename()) == id.padded) return k;
    }
    return 0;
}

std::vector<record_identity> collect_tagged_identities(const dir_image &image, std::span<const std::int16_t> tags) {
    std::vector<record_identity> ids;
    for (std::int16_t t : tags) {
        if (t == -1) break;
        if (t < 1 || t > image.count() || !image.has_record(static_cast<std::uint32_t>(t))) continue;
        ids.push_back(identity_of(image.record(static_cast<std::uint32_t>(t))));
    }
    return ids;
}
