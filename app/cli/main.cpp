#include "app/cli/program.h"

int main(int argc, char **argv) { return ambrelutil_main(argc, argv); }
