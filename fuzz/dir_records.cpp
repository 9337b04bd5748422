// Record changes on an area's .dir image of any bytes: an insertion puts the
// new record first and the old ones behind it and raises the header's upload
// time to the record's when that is later, a removal closes the gap and
// makes the file one record shorter, a rewrite changes that record alone;
// the count follows each change, the header's other bytes stay, and nothing
// is left behind the counted records. The same change as
// a plan step on the file leaves the file as the image (an insertion that
// would take the count past 32,767 is refused and leaves it alone). Looking
// a name up and turning tags into names agree with the records. A missing
// file is an empty area, which an insertion creates with the BBS's header.
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/sandbox.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

#include "app/bbsdata/dir_image.h"
#include "app/bbsdata/dir_stream.h"
#include "app/bbsdata/names.h"
#include "app/change/change_apply.h"

namespace {

// Turns one input into an operation, a fresh record and a starting .dir file, runs that single
// operation on the file, and compares the bytes on disk with expectations worked out from the old
// bytes. The top bit of the first byte selects the missing-file case, and otherwise its remainder
// by 5 selects the operation. The lookup and tag cases work on an in-memory image of the same
// bytes and leave the disk alone. Slot 0 is the header, so record n starts at n * rs.
constexpr std::size_t rs = dir_record_size;

std::string record_at(const std::string &file, std::size_t n) { return file.substr(n * rs, rs); }
std::string bytes_of(const file_record &r) { return std::string(reinterpret_cast<const char *>(r.bytes.data()), rs); }
std::string text_of(const std::vector<unsigned char> &image) { return std::string(image.begin(), image.end()); }

// The sandbox's area RECS, whose .dir file is RECS.dir.
struct recs_area {
    config_record config;
    directory_record area;
    recs_area() {
        config.set_datadir(fuzz_sandbox());
        area.set_filename("RECS");
    }
    change_plan plan() const { return change_plan(&area, 1); }
    step_result::code_t apply(const change_plan &p) const { return apply_plan(config, p).steps.at(0).code; }
};

}  // namespace

AMBREL_FUZZ_TARGET(dir_records) {
    fuzz_input in(data, size);
    const std::uint8_t op = in.u8();
    const std::uint16_t which = in.u16();
    file_record fresh;
    const std::string fresh_bytes = in.bytes(rs);
    std::copy(fresh_bytes.begin(), fresh_bytes.end(), fresh.bytes.begin());
    const std::string old = in.rest();

    const recs_area recs;
    const std::string path = fuzz_sandbox() + "RECS.dir";
    if (op & 0x80) {
        ::unlink(path.c_str());
        change_plan p = recs.plan();
        plan_insert_record(p, 0, 0, 0, fresh);
        FUZZ_CHECK(recs.apply(p) == step_result::done);
        const dir_header fresh_header = dir_header::fresh(fresh.upload_time(), 1);
        FUZZ_CHECK(fuzz_read_file(path) == std::string(fresh_header.bytes.begin(), fresh_header.bytes.end()) +
                                               std::string(fresh.bytes.begin(), fresh.bytes.end()));
        return;
    }
    fuzz_write_file(path, old);

    dir_image image;
    image.bytes.assign(old.begin(), old.end());
    const dir_header header = image.header();
    const std::uint32_t n = header.record_count();
    const std::size_t present = old.size() >= rs ? old.size() / rs - 1 : 0;
    const std::size_t held = std::min<std::size_t>(n, present);  // counted records in the file
    auto header_kept = [&](const std::string &now, std::uint32_t count, std::uint32_t upload_time) {
        dir_header h;
        std::memcpy(h.bytes.data(), now.data(), rs);
        FUZZ_CHECK(h.file_count() == count);
        FUZZ_CHECK(h.upload_time() == upload_time);
        FUZZ_CHECK(std::memcmp(h.bytes.data(), header.bytes.data(), 136) == 0);
        FUZZ_CHECK(now.size() <= (std::size_t{count} + 1) * rs);
    };

    switch (op % 5) {
        case 0: {
            const std::string now = text_of(image_with_front_record(image, fresh));
            const std::size_t body_end = std::min(old.size(), (std::size_t{n} + 1) * rs);
            FUZZ_CHECK(now.size() == 2 * rs + (body_end > rs ? body_end - rs : 0));
            header_kept(now, n + 1, std::max(header.upload_time(), fresh.upload_time()));
            FUZZ_CHECK(record_at(now, 1) == fresh_bytes + std::string(rs - fresh_bytes.size(), '\0'));
            for (std::size_t k = 1; k <= held; ++k) FUZZ_CHECK(record_at(now, k + 1) == record_at(old, k));

            change_plan p = recs.plan();
            plan_insert_record(p, 0, 0, 0, fresh);
            const bool room = n + 1 <= dir_most_records;
            FUZZ_CHECK(recs.apply(p) == (room ? step_result::done : step_result::changed));
            FUZZ_CHECK(fuzz_read_file(path) == (room ? now : old));
            if (n < 0xFFFF) {  // the reader sees the new record and then the old ones
                if (!room) fuzz_write_file(path, now);
                dir_reader reader(path);
                file_record r;
                std::size_t got = 0;
                while (reader.next(r)) FUZZ_CHECK(bytes_of(r) == record_at(now, ++got));
                FUZZ_CHECK(got == held + 1);
            }
            break;
        }
        case 1: {
            if (n == 0) return;
            const std::uint32_t d = 1 + which % n;
            const std::string now = text_of(image_without_record(image, d));
            const std::size_t shorter = old.size() > (std::size_t{d} + 1) * rs ? old.size() - rs : std::size_t{d} * rs;
            FUZZ_CHECK(now.size() == std::max(std::min(shorter, std::size_t{n} * rs), rs));
            header_kept(now, n - 1, header.upload_time());
            for (std::size_t k = 1; k < d && k <= held; ++k) FUZZ_CHECK(record_at(now, k) == record_at(old, k));
            for (std::size_t k = d; k + 1 <= held; ++k) FUZZ_CHECK(record_at(now, k) == record_at(old, k + 1));

            if (d <= held) {  // a record the file holds: removed by what it is
                change_plan p = recs.plan();
                plan_remove_record(p, 0, 0, 0, identity_of(image.record(d), d));
                FUZZ_CHECK(recs.apply(p) == step_result::done);
                FUZZ_CHECK(fuzz_read_file(path) == now);
            }
            break;
        }
        case 2: {
            const std::uint32_t at = 1 + which % std::max<std::uint32_t>(n, 1);
            std::string want = old;
            const bool same = image.has_record(at) && image.record(at).bytes == fresh.bytes;
            if (at <= n && !same) {
                if (want.size() < (at + 1) * rs) want.resize((at + 1) * rs, '\0');
                std::memcpy(want.data() + at * rs, fresh.bytes.data(), rs);
                if (want.size() > (std::size_t{n} + 1) * rs) want.resize((std::size_t{n} + 1) * rs);
            }
            FUZZ_CHECK(text_of(image_with_record(image, at, fresh)) == want);

            if (at <= held) {
                change_plan p = recs.plan();
                plan_rewrite_record(p, 0, 0, 0, identity_of(image.record(at), at), fresh);
                FUZZ_CHECK(recs.apply(p) == step_result::done);
                FUZZ_CHECK(fuzz_read_file(path) == want);
            }
            break;
        }
        case 3: {
            const std::string padded = padded_form(fresh.filename());
            const std::uint32_t found = find_record_by_name(image, padded);
            FUZZ_CHECK(found >= 1 && found <= n + 1);
            for (std::uint32_t k = 1; k < found && k <= held; ++k)
                FUZZ_CHECK(padded_form(image.record(k).filename()) != padded);
            if (found <= n) FUZZ_CHECK(found <= held && padded_form(image.record(found).filename()) == padded);
            break;
        }
        case 4: {
            std::vector<std::int16_t> tags;
            for (std::size_t i = 0; i + 1 < fresh_bytes.size() && tags.size() < 51; i += 2)
                tags.push_back(std::int16_t(std::uint8_t(fresh_bytes[i]) | std::uint8_t(fresh_bytes[i + 1]) << 8));
            std::vector<std::string> want;
            for (std::int16_t t : tags) {
                if (t == -1) break;
                if (t >= 1 && std::size_t(t) <= held) want.push_back(padded_form(image.record(std::uint32_t(t)).filename()));
            }
            FUZZ_CHECK(collect_tagged_names(image, tags) == want);
            break;
        }
    }
}
