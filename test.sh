#!/usr/bin/env bash
# Runs every test: native unit tests (plain and under ASan/UBSan), a short
# fuzzing pass per target, the i686 compile check and the integration tests
# under wine64 on Xvfb. Before the last line it says what each run counted;
# the last line is "N passed, N failed", the sum of those.
set -uo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
scripts/setup.sh || exit 1
fuzz_seconds=${VSHELL_FUZZ_SECONDS:-10}
passed=0; failed=0; failures=(); summary=()

tally() { # what, passed, failed: adds to the totals and to the summary
  passed=$((passed + $2)); failed=$((failed + $3))
  summary+=("$1: $2 passed, $3 failed")
}

# Unit tests: CTest runs each GoogleTest case as a test of its own.
count_ctest() { # what, log
  local line p t
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of' "$2" | tail -n 1)
  if [ -z "$line" ]; then tally "$1 (no test ran)" 0 1; failures+=("$1: no test ran"); return; fi
  t=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  p=$(sed -E 's/.*tests passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
  tally "$1 (test cases)" $((t - p)) "$p"
  ((p)) && failures+=("$1: $(grep -A100 'The following tests FAILED' "$2" | tail -n +2 | tr '\n' ' ')")
}

# Integration tests: CTest runs each Wine program as one test; the cases are
# counted from GoogleTest's own summary in the program's output ("ctest -V"
# puts "N: " before each line of test N). A program that failed without
# failing a case (a crash, a hang stopped by the time limit) counts as one
# failure more.
count_programs() { # what, log
  local ids id ok bad status cases_p=0 cases_f=0 programs=0
  ids=$(grep -oE '^ *[0-9]+/[0-9]+ Test +#[0-9]+:' "$2" | grep -oE '#[0-9]+' | tr -d '#')
  if [ -z "$ids" ]; then tally "$1 (no program ran)" 0 1; failures+=("$1: no program ran"); return; fi
  for id in $ids; do
    programs=$((programs + 1))
    ok=$(grep -oE "^$id: \[  PASSED  \] [0-9]+ tests?\." "$2" | tail -n 1 | grep -oE '[0-9]+ test' | grep -oE '[0-9]+')
    bad=$(grep -oE "^$id: \[  FAILED  \] [0-9]+ tests?, listed below" "$2" | tail -n 1 | grep -oE '[0-9]+ test' | grep -oE '[0-9]+')
    status=$(grep -E "^ *[0-9]+/[0-9]+ Test +#$id:" "$2" | tail -n 1)
    ok=${ok:-0}; bad=${bad:-0}
    if ! grep -qE ' Passed +[0-9.]+ sec' <<<"$status" && ((bad == 0)); then bad=1; fi
    cases_p=$((cases_p + ok)); cases_f=$((cases_f + bad))
  done
  tally "$1 (test cases in $programs programs)" "$cases_p" "$cases_f"
  ((cases_f)) && failures+=("$1: $(grep -A100 'The following tests FAILED' "$2" | tail -n +2 | tr '\n' ' ')")
}

step() { echo "== $*"; }

built=0; broken=0
for config in native asan win64 win32 fuzz; do
  step "build $config"
  if scripts/build.sh "$config"; then
    built=$((built + 1))
  else
    broken=$((broken + 1)); failures+=("build $config")
  fi
done
# A build that fails counts as one failure; builds that work count nothing.
failed=$((failed + broken)); summary+=("builds: $built of 5 built, $broken failed")

for config in native asan; do
  step "unit tests ($config)"
  log="build/$config/ctest.log"
  (cd "build/$config" && ASAN_OPTIONS=detect_leaks=1 ctest -j2 --output-on-failure) >"$log" 2>&1
  grep -E 'tests passed|\*\*\*Failed|\*\*\*Exception|Timeout' "$log" | tail -n 30
  count_ctest "unit tests, $config" "$log"
done

step "fuzzing (${fuzz_seconds}s per target)"
fuzz_ok=0; fuzz_bad=0
for f in build/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f"); corpus="build/fuzz/corpus-$name"; mkdir -p "$corpus"
  seeds="tests/fuzz/seeds/${name#fuzz_}"
  # Crash inputs go beside the log, never into the sources.
  if "$f" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -timeout=10 -artifact_prefix="build/fuzz/$name-" "$corpus" ${seeds:+$( [ -d "$seeds" ] && echo "$seeds")} >"build/fuzz/$name.log" 2>&1; then
    # libFuzzer's closing line: "Done N runs in S second(s)".
    runs=$(grep -oE '^Done [0-9]+ runs' "build/fuzz/$name.log" | tail -n 1 | grep -oE '[0-9]+')
    fuzz_ok=$((fuzz_ok + 1)); echo "$name: ok (${runs:-?} runs)"
  else
    fuzz_bad=$((fuzz_bad + 1)); failures+=("$name"); tail -n 40 "build/fuzz/$name.log"
  fi
done
tally "fuzz targets" "$fuzz_ok" "$fuzz_bad"

# What made the failed cases of failed programs fail: GoogleTest's failure
# lines and the few lines that follow each (expected and actual values).
failure_details() { # log
  local id
  for id in $(grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+:.*\*\*\*' "$1" | grep -oE '#[0-9]+' | tr -d '#'); do
    grep -E "^$id: " "$1" | grep -A6 -E "^$id: .*(: Failure|: error:|stopped after)" | cut -c1-300 | head -n 60
  done
}

step "integration tests (wine64, Xvfb)"
rm -rf build/wine-run
log="build/win64/ctest.log"
(cd build/win64 && ctest -V) >"$log" 2>&1
grep -E '^ *[0-9]+/[0-9]+ Test +#|tests passed|^[0-9]+: \[  FAILED  \] [A-Za-z]' "$log" | tail -n 80
failure_details "$log"
# A program that failed runs once more on its own. Under Wine on a loaded
# machine a program can lose a race with the desktop process or the server
# that has nothing to do with the shell; a fault of the shell fails twice.
# Both runs are printed and every second-run pass is named in the summary,
# so a flaky test stays visible until it is mended.
rerun=$(grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+:.*\*\*\*' "$log" | grep -oE 'integration\.[A-Za-z0-9_]+' | sort -u)
if [ -n "${rerun}" ] && [ "${VSHELL_RERUN_FAILED:-1}" = 1 ]; then
  step "integration tests that failed, run once more"
  relog="build/win64/ctest-rerun.log"
  (cd build/win64 && ctest -V -R "^($(tr '\n' '|' <<<"$rerun" | sed 's/|$//'))\$") >"$relog" 2>&1
  grep -E '^ *[0-9]+/[0-9]+ Test +#|tests passed|^[0-9]+: \[  FAILED  \] [A-Za-z]' "$relog" | tail -n 40
  failure_details "$relog"
  # The count takes each rerun program's second run in place of its first.
  ids=$(grep -oE '^ *[0-9]+/[0-9]+ Test +#[0-9]+:' "$relog" | grep -oE '#[0-9]+' | tr -d '#' | paste -sd'|')
  merged="build/win64/ctest-merged.log"
  { grep -vE "^(($ids): | *[0-9]+/[0-9]+ Test +#($ids):)" "$log"; cat "$relog"; } >"$merged"
  second=$(grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+:.* Passed' "$relog" | grep -oE 'integration\.[A-Za-z0-9_]+' | paste -sd' ')
  [ -n "$second" ] && summary+=("integration programs that failed once and passed on their second run: $second")
  log="$merged"
fi
count_programs "integration tests, wine64" "$log"

if ((${#failures[@]})); then printf 'FAILED: %s\n' "${failures[@]}"; fi
printf '%s\n' "${summary[@]}"
echo "$passed passed, $failed failed"
((failed == 0))
