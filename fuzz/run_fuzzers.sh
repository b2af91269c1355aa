#!/usr/bin/env bash
# Runs every fuzz target of a build for a bounded number of inputs, all at
# once, each on a fresh copy of its seed corpus (the seeds in the tree are
# never changed). Crash inputs are kept under BUILD_DIR/fuzz-runs/<target>/.
#
#   fuzz/run_fuzzers.sh BUILD_DIR [RUNS [SECONDS]]
#
# RUNS (default 50000) bounds the inputs of each target, SECONDS (default
# 180) its time.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?usage: run_fuzzers.sh BUILD_DIR [RUNS [SECONDS]]}" && pwd)"
runs="${2:-50000}"
seconds="${3:-180}"
work="$build/fuzz-runs"

targets=(fuzz_read_calculator_line fuzz_build_table fuzz_run_menu fuzz_calculator_input fuzz_coefficient_file
         fuzz_read_header fuzz_core_table)
# A valid calculator output is about 90 KB. A menu input is kept short:
# every "2" in it writes the whole calculator input file.
# A coefficient file of three small models is about 1.2 KB.
# A header is read up to 256 KiB; the largest seed table laid out (a
# compressed table with its rates) is about 16 KB.
declare -A max_len=([fuzz_read_calculator_line]=4096 [fuzz_build_table]=300000 [fuzz_run_menu]=1024
                    [fuzz_calculator_input]=1100 [fuzz_coefficient_file]=8192
                    [fuzz_read_header]=262144 [fuzz_core_table]=40000)

rm -rf "$work"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$work/$t/corpus" "$work/$t/tmp"
  cp "$here/corpus/$t/"* "$work/$t/corpus/"
  # -close_fd_mask=2 silences the tool's own messages on standard error; the
  # sanitizers' and libFuzzer's reports still come through.
  TMPDIR="$work/$t/tmp" "$build/bin/$t" -runs="$runs" -max_total_time="$seconds" \
    -max_len="${max_len[$t]}" -timeout=60 -rss_limit_mb=4096 -close_fd_mask=2 \
    -print_final_stats=1 -artifact_prefix="$work/$t/" "$work/$t/corpus" >"$work/$t/log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then
    echo "$t: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$work/$t/log" | tail -1)"
  else
    echo "$t: FAILED, log $work/$t/log:"
    tail -n 80 "$work/$t/log"
    failed=1
  fi
done
exit "$failed"
