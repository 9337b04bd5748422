// archive_desc_bench [RUNS] [DIR]: a ZIP of 20 MB (40 members of 512 KiB
// that do not compress, then FILE_ID.DIZ as the last member) made by zip;
// times reading its description in-process (from the file, and with the
// fields mapped) against `unzip -p ARCHIVE FILE_ID.DIZ` of the same file,
// in the same run, interleaved. Goal: at most 2 x unzip. Works in a scratch
// directory under DIR (default: the system's temporary directory).
#include "app/archive_desc/desc_map.h"
#include "app/archive_desc/desc_reader.h"
#include "bench/bench_util.h"
#include "platform/child.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// 40 members of 524288 bytes make 20971520 bytes before the ZIP's own headers.
constexpr int member_count = 40;
constexpr std::size_t member_size = 512 * 1024;
// main compares the text read back with this exactly, CR LF pairs included.
const char *const diz = "BIGGAME 2.0 - twenty megabytes of game\r\nThe description lies in the last member.\r\n";

// Runs argv[0] with dir as the current directory, so that bare member names resolve there, and
// returns its exit result. Only standard output is discarded; error messages still show.
int run_quietly(const std::vector<std::string> &argv, const std::string &dir) {
    const int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    pf_child_options o;
    o.stdout_fd = devnull;
    // The current directory belongs to the whole process, so it is put back before returning. For
    // unzip these switches fall inside the timed span.
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    const int rc = pf_run_program(argv[0], argv, o);
    std::filesystem::current_path(here);
    ::close(devnull);
    return rc;
}

std::string make_zip(const std::string &dir) {
    // The fixed seed gives the same member bytes on every run of the benchmark.
    std::mt19937 rng(2026);
    std::vector<std::string> argv = {"zip", "-q", "-X", "BIG.ZIP"};
    for (int i = 0; i < member_count; ++i) {
        std::vector<unsigned char> bytes(member_size);
        for (auto &b : bytes) b = static_cast<unsigned char>(rng());
        // Counting from 100 keeps the names equally long, PART100.BIN to PART139.BIN.
        const std::string name = "PART" + std::to_string(100 + i) + ".BIN";
        bench::put("archive_desc_bench", dir + "/" + name, bytes);
        argv.push_back(name);
    }
    const std::string text(diz);
    bench::put("archive_desc_bench", dir + "/FILE_ID.DIZ", std::vector<unsigned char>(text.begin(), text.end()));
    // zip stores members in argument order, so adding this name after the loop puts it last in the
    // archive.
    argv.push_back("FILE_ID.DIZ");
    if (run_quietly(argv, dir) != 0) {
        std::fprintf(stderr, "archive_desc_bench: zip failed (is it installed? scripts/deps)\n");
        std::exit(1);
    }
    return dir + "/BIG.ZIP";
}

}  // namespace

int main(int argc, char **argv) {
    // Text that is no number reads as 0 and is raised to 1, so the medians below always have a
    // value to pick.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const std::string dir = bench::fresh_dir("archive_desc_bench", argc > 2 ? argv[2] : "");
    const std::string zip = make_zip(dir);

    // One untimed read proves that the reader returns the right text before any figure is taken.
    const desc_read check = read_archive_desc(zip);
    if (check.status != desc_status::found || check.text != diz) {
        std::fprintf(stderr, "archive_desc_bench: the description was not read\n");
        return 1;
    }
    std::vector<double> unzip, reader, mapped;
    for (int r = 0; r < runs; ++r) {
        unzip.push_back(bench::millis([&] {
            if (run_quietly({"unzip", "-p", zip, "FILE_ID.DIZ"}, dir) != 0)
                std::fprintf(stderr, "archive_desc_bench: unzip failed\n");
        }));
        reader.push_back(bench::millis([&] {
            if (read_archive_desc(zip).status != desc_status::found)
                std::fprintf(stderr, "archive_desc_bench: not found\n");
        }));
        // Reads the archive again, so this figure is the read plus the mapping, not the mapping
        // alone.
        mapped.push_back(bench::millis([&] {
            const desc_read d = read_archive_desc(zip);
            if (!desc_fields_of(d.text)) std::fprintf(stderr, "archive_desc_bench: no fields\n");
        }));
    }
    // For the default 21 runs the median is the eleventh smallest time, so a few slow runs do not
    // move it.
    const double u = bench::median(unzip), a = bench::median(reader), m = bench::median(mapped);
    std::printf("%s: %ju bytes, %d members, FILE_ID.DIZ last; median of %d runs\n", zip.c_str(),
                static_cast<std::uintmax_t>(std::filesystem::file_size(zip)), member_count + 1, runs);
    std::printf("unzip -p ARCHIVE FILE_ID.DIZ        %8.3f ms\n", u);
    std::printf("read_archive_desc (host path)       %8.3f ms  = %.2f x unzip (goal <= 2 x)\n", a, a / u);
    std::printf("read, clean and map to the fields   %8.3f ms  = %.2f x unzip\n", m, m / u);
    std::filesystem::remove_all(dir);
    // Only the plain read decides the exit status: with unzip at 3.0 ms, 6.0 ms gives 0 and 6.1 ms
    // gives 1. The mapped figure is printed for information.
    return a <= 2 * u ? 0 : 1;
}
