// An area's .dir file of any bytes, read through dir_reader: the header is
// the file's first 144 bytes (0 where the file is shorter), and the records
// returned are exactly the file's whole records 1..count, in order.
#include "fuzz/fuzz_target.h"
#include "fuzz/support/sandbox.h"

#include <algorithm>
#include <cstring>

#include "app/bbsdata/dir_stream.h"

AMBREL_FUZZ_TARGET(dir_reader) {
    const std::string path = fuzz_sandbox() + "AREA.dir";
    fuzz_write_file(path, std::string(reinterpret_cast<const char *>(data), size));

    dir_reader reader(path);
    FUZZ_CHECK(reader.is_open());
    for (std::size_t i = 0; i < dir_record_size; ++i)
        FUZZ_CHECK(reader.header().bytes[i] == (i < size ? data[i] : 0));
    FUZZ_CHECK(reader.count() == (reader.header().file_count() & 0xFFFF));

    const std::size_t whole = size >= dir_record_size ? size / dir_record_size - 1 : 0;
    const std::size_t expected = std::min<std::size_t>(reader.count(), whole);
    std::size_t got = 0;
    file_record record;
    while (reader.next(record)) {
        ++got;
        FUZZ_CHECK(got <= expected);
        FUZZ_CHECK(std::memcmp(record.bytes.data(), data + got * dir_record_size, dir_record_size) == 0);
        FUZZ_CHECK(reader.next_number() == got + 1);
    }
    FUZZ_CHECK(got == expected);
    FUZZ_CHECK(!reader.next(record));
}
