// One fuzz target per .cpp in this directory. AMBREL_FUZZ_TARGET(name) opens
// the body of the function that takes one input. In the fuzzing build
// (AMBREL_LIBFUZZER defined) that function is libFuzzer's entry point; in
// every other build it registers itself under its name, so that the replay
// test runs the committed seeds and regression inputs through the same code.
//
// The name must be the file's name without ".cpp": scripts/fuzz and the
// replay test find a target's inputs under fuzz/corpus/<name>/ and
// fuzz/regressions/<name>/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

using fuzz_entry = void (*)(const std::uint8_t *data, std::size_t size);

inline std::map<std::string, fuzz_entry> &fuzz_registry() {
    static std::map<std::string, fuzz_entry> targets;
    return targets;
}

struct fuzz_registrar {
    fuzz_registrar(const char *name, fuzz_entry entry) { fuzz_registry()[name] = entry; }
};

#ifdef AMBREL_LIBFUZZER
#define AMBREL_FUZZ_TARGET(name)                                                              \
    static void name##_one_input(const std::uint8_t *, std::size_t);                          \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {        \
        name##_one_input(data, size);                                                         \
        return 0;                                                                             \
    }                                                                                         \
    static void name##_one_input(const std::uint8_t *data, std::size_t size)
#else
#define AMBREL_FUZZ_TARGET(name)                                                              \
    static void name##_one_input(const std::uint8_t *, std::size_t);                          \
    static const fuzz_registrar name##_registrar(#name, name##_one_input);                    \
    static void name##_one_input(const std::uint8_t *data, std::size_t size)
#endif

// A property that every input must keep. A broken one is a finding: the
// message goes to stderr and the process aborts, which libFuzzer reports as a
// crash (saving the input) and the replay test as a failed test.
#define FUZZ_CHECK(cond)                                                                      \
    do {                                                                                      \
        if (!(cond)) {                                                                        \
            std::fprintf(stderr, "fuzz check failed: %s at %s:%d\n", #cond, __FILE__, __LINE__); \
            std::abort();                                                                     \
        }                                                                                     \
    } while (0)
