#!/usr/bin/env bash
# The counting of scripts/test (scripts/lib/counts.sh) on sample outputs of
# ctest and scripts/fuzz, and its closing line in the form the CI reads.
set -u
here=$(dirname "$0")
. "$here/../../scripts/lib/counts.sh"
fixtures="$here/fixtures"
passed=0
failed=0
check() {  # check WHAT GOT EXPECTED
    if [ "$2" = "$3" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: $1: \"$2\", expected \"$3\""
    fi
}

# ctest: passed, failed, skipped (a skipped test is among ctest's passed; a
# disabled one is not in its total; a timeout is a failure).
check "mixed ctest run" "$(counts_from_ctest "$fixtures/ctest_mixed.txt")" "2 2 2"
check "ctest run with one skipped" "$(counts_from_ctest "$fixtures/ctest_passed_and_skipped.txt")" "21 0 1"
check "ctest run cut short" "$(counts_from_ctest "$fixtures/ctest_cut_short.txt")" "0 1 0"
check "no ctest output" "$(counts_from_ctest /dev/null)" "0 1 0"

# scripts/fuzz: one count per target.
check "fuzz run" "$(counts_from_fuzz "$fixtures/fuzz_all_ok.txt")" "3 0 0"
check "fuzz run with a finding" "$(counts_from_fuzz "$fixtures/fuzz_finding.txt")" "2 1 0"
check "fuzz build failed" "$(counts_from_fuzz "$fixtures/fuzz_build_failed.txt")" "0 1 0"

# The closing line: a final line "N passed, M failed", optionally ", K
# skipped", optionally after one word and a colon.
ci_form='^([A-Za-z]+: )?[0-9]+ passed, [0-9]+ failed(, [0-9]+ skipped)?$'
for counts in "812 0 0" "809 3 2" "0 1 0"; do
    # shellcheck disable=SC2086
    line=$(closing_line $counts)
    [[ $line =~ $ci_form ]] && check "closing line \"$line\" in the CI's form" yes yes ||
        check "closing line \"$line\" in the CI's form" no yes
done
check "closing line" "$(closing_line 812 0 0)" "total: 812 passed, 0 failed"
check "closing line with skips" "$(closing_line 809 3 2)" "total: 809 passed, 3 failed, 2 skipped"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
