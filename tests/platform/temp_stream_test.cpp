// The temporary stream that holds a report or a child's output: it reads
// back what was written and has no name on disk from the start.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "platform/temp_stream.h"

namespace {

TEST(TempStream, ReadsBackWhatWasWrittenAndHasNoNameOnDisk) {
    temp_stream s = open_temp_stream();
    ASSERT_TRUE(s);
    struct stat st {};
    ASSERT_EQ(::fstat(fileno(s.get()), &st), 0);
    EXPECT_EQ(st.st_nlink, 0u) << "removed from its directory at once";

    const std::string text = "line one\nline two\n";
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), s.get()), text.size());
    std::rewind(s.get());
    char buffer[64] = {};
    EXPECT_EQ(std::string(buffer, std::fread(buffer, 1, sizeof buffer, s.get())), text);
}

}  // namespace
