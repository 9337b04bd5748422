// Writes the web export's test BBS into the directory given, for the
// browser test.
#include "web_fixture.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: web_fixture DIR\n");
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    write_web_fixture(argv[1], web_fixture_areas());
    return 0;
}
