#!/usr/bin/env bash
# Resident memory of the viewer in a long run: the simulated camera at 30
# frames per second, 1,000 pins in view (with icons), for SECONDS (default
# 600). Prints the resident set after the first minute and at the end, and
#   figure soak_rss_growth_pct <value> %
# the growth between the two, which stays within 5 % when nothing leaks.
#
#   bench/soak-rss.sh [SECONDS] [BUILD_FOLDER]     (default 600 and build)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-600}
build=${2:-$root/build}
baseline_at=60
[ "$seconds" -gt "$baseline_at" ] || { echo "SECONDS must be more than $baseline_at" >&2; exit 2; }

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target skyglass-viewer skyglass-sim-camera skyglass-sim-sensors skyglass-sim-position >/dev/null

work=$(mktemp -d)
trap 'kill "$viewer" 2>/dev/null || true; rm -rf "$work"' EXIT

# 1,000 pins scattered over the 160 degrees ahead of a heading of 0, 200 m to
# 5 km away from the position, so that the pin pass draws most of them.
icons="$root/examples/viewer/sample/icons"
awk -v icons="$icons" 'BEGIN {
    split("tower arch dome library museum opera pyramid cathedral", names, " ")
    lat0 = 48.8421; lon0 = 2.3219; pi = atan2(0, -1)
    printf "{\"type\": \"FeatureCollection\", \"features\": [\n"
    for (i = 0; i < 1000; i++) {
        bearing = (-79 + (i * 53) % 159) * pi / 180
        metres = 200 + (i * 37) % 4800
        lat = lat0 + metres * cos(bearing) / 111320
        lon = lon0 + metres * sin(bearing) / (111320 * cos(lat0 * pi / 180))
        printf "%s{\"type\": \"Feature\", \"geometry\": {\"type\": \"Point\", \"coordinates\": [%.6f, %.6f]}, ",
               (i ? ",\n" : ""), lon, lat
        printf "\"properties\": {\"title\": \"Pin %d\", \"marker-color\": \"#%06x\", \"icon\": \"%s/%s.png\"}}",
               i, (i * 2654435) % 16777216, icons, names[i % 8 + 1]
    }
    printf "\n]}\n"
}' >"$work/pins.geojson"

mkdir -p "$work/home/.config" && mkdir -m 700 "$work/runtime"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" \
QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software QT_LOGGING_RULES="default.debug=false" \
SKYGLASS_SIM_FRAME_RATE=30 \
    "$build/examples/viewer/skyglass-viewer" --simulate --heading 0 --position 48.8421,2.3219 \
    --pins "$work/pins.geojson" --quit-after $((seconds + 30)) >"$work/viewer.log" 2>&1 &
viewer=$!

rss_kb() {
    awk '/^VmRSS:/ { print $2 }' "/proc/$viewer/status"
}

sleep "$baseline_at"
baseline=$(rss_kb)
echo "resident after ${baseline_at} s: $((baseline / 1024)) MB"
sleep $((seconds - baseline_at))
final=$(rss_kb)
echo "resident after ${seconds} s: $((final / 1024)) MB"
awk -v a="$baseline" -v b="$final" 'BEGIN { printf "figure soak_rss_growth_pct %.2f %%\n", (b - a) * 100 / a }'
