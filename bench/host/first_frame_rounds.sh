#!/bin/bash
# Pelorin's cold start to its first frame beside the window with one label, as whole processes
# under an X server: alternating rounds timed by perf (CPU and real time: the ratio of the two
# medians, and the median of each round's own ratio), the libraries each has mapped at its first
# frame, and the first frame captured in English and Greek.
#
#   bench/host/first_frame_rounds.sh BUILD_DIR [ROUNDS] [CORE] [CAPTURE_DIR] [REFERENCE_DIR]
#
# DISPLAY names the X server (an Xvfb of its own keeps other windows out of the figures). Each
# process is pinned to CORE. The captures go to CAPTURE_DIR (first_frame_en.png, _el.png); with
# REFERENCE_DIR, each is compared byte for byte with the capture of the same name there.
# COLD=1 evicts from the file cache, before every timed start, each file either side maps at
# its first frame (program, libraries, fonts, font caches) and the font configuration; pages
# another process keeps mapped (the C library, the loader) stay, as the kernel keeps them.
set -euo pipefail

build=${1:?usage: first_frame_rounds.sh BUILD_DIR [ROUNDS] [CORE] [CAPTURE_DIR] [REFERENCE_DIR]}
rounds=${2:-41}
core=${3:-0}
captures=${4:-}
reference=${5:-}
program=$build/bin/pelorin_first_frame
label=$build/bin/bare_label_first_frame
: "${DISPLAY:?DISPLAY must name the X server to start the windows on}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A home of its own per language, so no earlier run's preferences or account decide the page.
prepare_home() {
    local home=$work/home_$1
    mkdir -p "$home/.config/pelorin" "$home/run"
    chmod 700 "$home/run"
    if [ "$1" = el ]; then
        printf '[General]\napp_language=el\n' >"$home/.config/pelorin/preferences.ini"
    fi
    echo "$home"
}

in_home() {
    local home=$1
    shift
    HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
        XDG_RUNTIME_DIR=$home/run "$@"
}

# The files to evict in a cold run, one path a line.
evicted=$work/evicted.txt
: >"$evicted"
evict() {
    local file
    while read -r file; do
        [ -f "$file" ] && dd if="$file" iflag=nocache count=0 status=none 2>/dev/null
    done <"$evicted"
    return 0
}

# One timed process: "CPU_MS REAL_MS".
timed() {
    [ "${COLD:-0}" = 1 ] && evict
    in_home "$1" perf stat -x, -e task-clock,duration_time -o "$work/perf.txt" taskset -c "$core" "$2" \
        >/dev/null 2>&1
    awk -F, '/task-clock/ { cpu = $1 } /duration_time/ { real = $1 / 1e6 } END { printf "%.2f %.2f\n", cpu, real }' \
        "$work/perf.txt"
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

for language in en el; do
    home=$(prepare_home $language)
    if [ "${COLD:-0}" = 1 ]; then
        {
            in_home "$home" env PELORIN_BENCH_PRINT_LIBRARIES=all "$program" 2>/dev/null
            in_home "$home" env PELORIN_BENCH_PRINT_LIBRARIES=all "$label" 2>/dev/null
            echo "$program"
            echo "$label"
            find /etc/fonts -type f 2>/dev/null
        } | sort -u >"$evicted"
    fi
    # One start of each before the rounds, so both find the same warm file cache.
    timed "$home" "$program" >/dev/null
    timed "$home" "$label" >/dev/null
    : >"$work/program.txt"
    : >"$work/label.txt"
    for _ in $(seq "$rounds"); do
        timed "$home" "$program" >>"$work/program.txt"
        timed "$home" "$label" >>"$work/label.txt"
    done
    program_cpu=$(cut -d' ' -f1 "$work/program.txt" | median)
    program_real=$(cut -d' ' -f2 "$work/program.txt" | median)
    label_cpu=$(cut -d' ' -f1 "$work/label.txt" | median)
    label_real=$(cut -d' ' -f2 "$work/label.txt" | median)
    cache=warm
    [ "${COLD:-0}" = 1 ] && cache="cold ($(wc -l <"$evicted") files evicted before each start)"
    echo "$language: $rounds alternating rounds on core $core, file cache $cache, medians"
    echo "  pelorin_first_frame     CPU $program_cpu ms  real $program_real ms"
    echo "  bare_label_first_frame  CPU $label_cpu ms  real $label_real ms"
    awk -v pc="$program_cpu" -v pr="$program_real" -v lc="$label_cpu" -v lr="$label_real" \
        'BEGIN { printf "  ratio                   CPU %.3fx  real %.3fx\n", pc / lc, pr / lr }'
    # Each round's two starts side by side: the machine's slow and fast spells fall on both.
    paired_cpu=$(paste -d' ' "$work/program.txt" "$work/label.txt" | awk '{ printf "%.4f\n", $1 / $3 }' | median)
    paired_real=$(paste -d' ' "$work/program.txt" "$work/label.txt" | awk '{ printf "%.4f\n", $2 / $4 }' | median)
    echo "  ratio within each round CPU ${paired_cpu}x  real ${paired_real}x (median)"

    program_libraries=$(in_home "$home" env PELORIN_BENCH_PRINT_LIBRARIES=1 "$program" 2>/dev/null | grep -c '\.so')
    label_libraries=$(in_home "$home" env PELORIN_BENCH_PRINT_LIBRARIES=1 "$label" 2>/dev/null | grep -c '\.so')
    echo "  libraries at the first frame: $program_libraries against $label_libraries"

    if [ -n "$captures" ]; then
        mkdir -p "$captures"
        capture=$captures/first_frame_$language.png
        in_home "$home" env PELORIN_BENCH_CAPTURE="$capture" "$program" >/dev/null 2>&1
        if [ -n "$reference" ]; then
            if cmp -s "$capture" "$reference/first_frame_$language.png"; then
                echo "  first frame: identical to $reference/first_frame_$language.png"
            else
                echo "  first frame: DIFFERS from $reference/first_frame_$language.png"
            fi
        else
            echo "  first frame: captured to $capture"
        fi
    fi
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
