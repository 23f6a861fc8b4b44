#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Decoding speed and peak memory of tarvoly-decode against mpg123 and ffmpeg on the
# benchmark media. A benchmark, not a test: it prints figures and never fails a build.
# tarvoly-decode runs twice per round: as the processor allows (AVX where it has it) and
# with TARVOLY_NO_AVX=1 (the SSE2 path of processors without AVX).
# Usage: bench/run.sh [BUILD_DIR (default build/host)] [RUNS (default 5)]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$root" && realpath -m "${1:-build/host}")
runs=${2:-5}
decoder=$build/cli/tarvoly-decode
media=$build/bench-media

if [ ! -x "$decoder" ]; then
  echo "no $decoder: build first (scripts/build)" >&2
  exit 1
fi

# The peers and the tools that make the media.
missing=()
for tool in ffmpeg mpg123 lame twolame; do command -v $tool >/dev/null || missing+=($tool); done
[ -x /usr/bin/time ] || missing+=(time)
if ((${#missing[@]})); then
  apt-get update -qq && apt-get install -y -qq "${missing[@]}" >/dev/null
fi

"$root/bench/make-media.sh" "$media" || { echo "could not make the media" >&2; exit 1; }

# Commands per decoder; FILE is replaced by the medium.
declare -A command=(
  [tarvoly]="$decoder -s FILE"
  [sse2]="env TARVOLY_NO_AVX=1 $decoder -s FILE"
  [mpg123]="mpg123 -q -s FILE"
  [ffmpeg]="ffmpeg -v error -i FILE -f s16le -"
)
decoders=(tarvoly sse2 mpg123 ffmpeg)

# The processor time (user + system) of one run in seconds, or "failed": on a shared
# machine it varies far less than the time on the clock. perf counts it to the
# microsecond where it may; /usr/bin/time to the hundredth otherwise.
if perf stat -x, -e task-clock true >/dev/null 2>&1; then
  seconds() {  # decoder, file
    local cmd=${command[$1]//FILE/$2} out
    out=$(perf stat -x, -e task-clock $cmd 2>&1 >/dev/null) || { echo failed; return; }
    awk -F, '/task-clock/ {printf "%.4f\n", $1 / 1000}' <<<"$out"
  }
  measure="processor time (perf task-clock)"
else
  seconds() {
    local cmd=${command[$1]//FILE/$2} out
    out=$(/usr/bin/time -f "%U %S" $cmd 2>&1 >/dev/null) || { echo failed; return; }
    tail -1 <<<"$out" | awk '{printf "%.2f\n", $1 + $2}'
  }
  measure="processor time (user + system)"
fi

median() { sort -n | awk '{v[NR]=$1} END {print (NR ? v[int((NR + 1) / 2)] : "failed")}'; }

peak_kib() {  # decoder, file
  local cmd=${command[$1]//FILE/$2}
  /usr/bin/time -v $cmd 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'
}

ratio() {
  if [[ $1 =~ ^[0-9.]+$ && $2 =~ ^[0-9.]+$ ]]; then awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f\n", a / b}'
  else echo -; fi
}

printf "median %s of %d alternating runs (s); ratios to the peers, with AVX and\n" "$measure" "$runs"
printf "SSE2 only (TARVOLY_NO_AVX=1); peak memory (KiB)\n"
printf "%-18s %7s %7s %7s %7s %7s %7s %7s %7s %6s %6s %6s\n" file tarvoly sse2 mpg123 ffmpeg \
  "t/mpg" "t/ffm" "s/mpg" "s/ffm" "mem t" "mem m" "mem f"
for file in "$media"/bench-*.mp[23]; do
  declare -A times=()
  for ((i = 0; i < runs; i++)); do
    for d in "${decoders[@]}"; do times[$d]+="$(seconds $d "$file") "; done
  done
  declare -A med=()
  for d in "${decoders[@]}"; do
    if [[ ${times[$d]} == *failed* ]]; then med[$d]=failed; else med[$d]=$(tr ' ' '\n' <<<"${times[$d]}" | grep . | median); fi
  done
  printf "%-18s %7s %7s %7s %7s %7s %7s %7s %7s %6s %6s %6s\n" "$(basename "$file")" \
    "${med[tarvoly]}" "${med[sse2]}" "${med[mpg123]}" "${med[ffmpeg]}" \
    "$(ratio "${med[tarvoly]}" "${med[mpg123]}")" "$(ratio "${med[tarvoly]}" "${med[ffmpeg]}")" \
    "$(ratio "${med[sse2]}" "${med[mpg123]}")" "$(ratio "${med[sse2]}" "${med[ffmpeg]}")" \
    "$(peak_kib tarvoly "$file")" "$(peak_kib mpg123 "$file")" "$(peak_kib ffmpeg "$file")"
  unset times med
done
exit 0
