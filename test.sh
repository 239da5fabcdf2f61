#!/usr/bin/env bash
# Runs every test: native unit tests (plain and under ASan/UBSan), a short
# fuzzing pass per target, the i686 compile check and the integration tests
# under wine64 on Xvfb. Ends with one line "N passed, N failed".
set -uo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
scripts/setup.sh || exit 1
fuzz_seconds=${VSHELL_FUZZ_SECONDS:-10}
passed=0; failed=0; failures=()

count_ctest() { # name, log
  local line p t
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of' "$2" | tail -n 1)
  if [ -z "$line" ]; then failed=$((failed + 1)); failures+=("$1: no test ran"); return; fi
  t=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  p=$(sed -E 's/.*tests passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
  passed=$((passed + t - p)); failed=$((failed + p))
  ((p)) && failures+=("$1: $(grep -A100 'The following tests FAILED' "$2" | tail -n +2 | tr '\n' ' ')")
}

step() { echo "== $*"; }

for config in native asan win64 win32 fuzz; do
  step "build $config"
  if ! scripts/build.sh "$config"; then
    failed=$((failed + 1)); failures+=("build $config")
  fi
done

for config in native asan; do
  step "unit tests ($config)"
  log="build/$config/ctest.log"
  (cd "build/$config" && ASAN_OPTIONS=detect_leaks=1 ctest -j2 --output-on-failure) >"$log" 2>&1
  grep -E 'tests passed|\*\*\*Failed|\*\*\*Exception|Timeout' "$log" | tail -n 30
  count_ctest "unit tests ($config)" "$log"
done

step "fuzzing (${fuzz_seconds}s per target)"
for f in build/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f"); corpus="build/fuzz/corpus-$name"; mkdir -p "$corpus"
  seeds="tests/fuzz/seeds/${name#fuzz_}"
  if "$f" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -timeout=10 "$corpus" ${seeds:+$( [ -d "$seeds" ] && echo "$seeds")} >"build/fuzz/$name.log" 2>&1; then
    # libFuzzer's closing line: "Done N runs in S second(s)".
    runs=$(grep -oE '^Done [0-9]+ runs' "build/fuzz/$name.log" | tail -n 1 | grep -oE '[0-9]+')
    passed=$((passed + 1)); echo "$name: ok (${runs:-?} runs)"
  else
    failed=$((failed + 1)); failures+=("$name"); tail -n 40 "build/fuzz/$name.log"
  fi
done

step "integration tests (wine64, Xvfb)"
rm -rf build/wine-run
log="build/win64/ctest.log"
(cd build/win64 && ctest --output-on-failure) >"$log" 2>&1
grep -E 'Test +#|tests passed' "$log" | tail -n 60
count_ctest "integration tests" "$log"

if ((${#failures[@]})); then printf 'FAILED: %s\n' "${failures[@]}"; fi
echo "$passed passed, $failed failed"
((failed == 0))
