# Counting the tests of a run, for scripts/test: sourced, not run.
#
#   counts_from_ctest LOG   "PASSED FAILED SKIPPED" from a ctest run's output
#   counts_from_fuzz LOG    the same from a scripts/fuzz run's output
#   closing_line P F S      the run's last line: "total: P passed, F failed"
#                           and ", S skipped" when S is not 0
#
# A log without its summary (the run was cut short or never started) counts
# as one failed test, so a broken stage can never pass unseen.

# counts_not_run WHY LOG: the tests listed as not run for WHY (Skipped,
# Disabled) in a ctest run's output.
counts_not_run() {
    awk -v why="$1" '/^The following tests did not run:$/ { list = 1; next }
                     list && /^[[:space:]]*$/ { list = 0 }
                     list && $0 ~ ("\\(" why "\\)$") { n++ }
                     END { print n + 0 }' "$2"
}

# ctest ends with "NN% tests passed, F tests failed out of T", then lists
# under "The following tests did not run:" the tests that were skipped (in T,
# and among the passed there) and those that are disabled (not in T).
counts_from_ctest() {
    local summary total failed skipped disabled
    summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+$' "$1" | tail -1)
    if [ -z "$summary" ]; then
        echo "0 1 0"
        return
    fi
    failed=$(sed -E 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of [0-9]+$/\1/' <<<"$summary")
    total=$(sed -E 's/.* out of ([0-9]+)$/\1/' <<<"$summary")
    skipped=$(counts_not_run Skipped "$1")
    disabled=$(counts_not_run Disabled "$1")
    echo "$((total - failed - skipped)) $failed $((skipped + disabled))"
}

# scripts/fuzz ends with "fuzz: P passed, F failed", one count per target.
counts_from_fuzz() {
    local summary
    summary=$(grep -E '^fuzz: [0-9]+ passed, [0-9]+ failed$' "$1" | tail -1)
    if [ -z "$summary" ]; then
        echo "0 1 0"
        return
    fi
    sed -E 's/^fuzz: ([0-9]+) passed, ([0-9]+) failed$/\1 \2 0/' <<<"$summary"
}

closing_line() {
    local line="total: $1 passed, $2 failed"
    [ "$3" -gt 0 ] && line="$line, $3 skipped"
    echo "$line"
}
