// report_dates_bench [RUNS]: the report by dates from the menu over a large
// BBS (64 areas x 5000 records, half of the files on disk) on the headless
// screen, echoing into its progress window, against the batch master list
// of the same BBS measured in the same run (the goal: at most 1.5 x). Prints
// the best of RUNS warm runs of each and their ratio.
#include "app/reports/master_list_batch.h"
#include "app/menu_reports/report_by_dates.h"
#include "bench/bench_util.h"
#include "bench/headless_screen.h"
#include "bench/large_bbs.h"

#include <filesystem>

int main(int argc, char **argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string dir = bench::large_bbs("report_dates_bench");
    config_record config;
    std::vector<directory_record> areas = bench::enter_bbs("report_dates_bench", dir, config);
    bench::open_headless_screen();
    std::FILE *console = std::fopen("/dev/null", "w");

    double batch_best = 1e300, report_best = 1e300;
    for (int i = 0; i <= runs; ++i) {
        const double batch = bench::millis([&] {
            if (master_list_batch("255", 255, "FILES.LST", console) != 0) std::exit(1);
        });
        const double report = bench::millis([&] {
            headless_push_text("255\rDATES.TXT\r");
            report_by_dates(config, areas.data(), int16_t(areas.size()));
        });
        if (headless_keys_left() != 0) {
            std::fprintf(stderr, "report_dates_bench: the report did not take its keys\n");
            return 1;
        }
        if (i == 0) continue;  // warm-up
        batch_best = std::min(batch_best, batch);
        report_best = std::min(report_best, report);
    }
    const auto rows = std::filesystem::file_size("DATES.TXT");
    std::printf("batch master list (ambrel 255 FILES.LST, in process): %.1f ms\n", batch_best);
    std::printf("report by dates, echoed into its window:             %.1f ms  (report %ju bytes)\n", report_best,
                static_cast<uintmax_t>(rows));
    std::printf("ratio: %.2f  (goal <= 1.5)\n", report_best / batch_best);
    std::fclose(console);
    std::filesystem::remove_all(dir);
    return 0;
}
