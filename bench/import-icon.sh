#!/usr/bin/env bash
# Icon import of a 4032 × 3024 photo to a 240 × 240 PNG, as whole processes:
# quillo-tool import-icon against vipsthumbnail, run alternately so that both
# see the same machine. Prints the median wall time and peak memory of each
# and the ratios of each pair of runs (median, min, max).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
runs=${RUNS:-21}
out=$root/bench-out/import
rm -rf "$out" && mkdir -p "$out/storage"
"$build/bin/make-test-photo" "$out/photo.jpg"

folder=6F1C2B7A-3D4E-4F50-8A6B-7C8D9E0F1A2B
slot=0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9
quillo=("$build/bin/quillo-tool" --storage "$out/storage" import-icon "$out/photo.jpg" --folder $folder --slot $slot)
vips=(vipsthumbnail "$out/photo.jpg" --size 240x240 --smartcrop centre -o "$out/tn_%s.png")

# One run: wall seconds and peak resident kilobytes, on one line.
measure() {
    local start end
    start=$EPOCHREALTIME
    /usr/bin/time -f %M -o "$out/rss" "$@" >/dev/null
    end=$EPOCHREALTIME
    echo "$(echo "$end - $start" | bc -l) $(cat "$out/rss")"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

"${quillo[@]}" >/dev/null && "${vips[@]}" # warm the page cache and check both work
: >"$out/quillo.txt"; : >"$out/vips.txt"
for _ in $(seq "$runs"); do
    measure "${quillo[@]}" >>"$out/quillo.txt"
    measure "${vips[@]}" >>"$out/vips.txt"
done

# Each quillo run against the vips run beside it, so drift between the two
# is not in the ratio.
paste -d' ' "$out/quillo.txt" "$out/vips.txt" | awk '{ print $1 / $3, $2 / $4 }' >"$out/ratios.txt"
spread() { sort -g | awk '{ v[NR] = $1 } END { printf "%.2fx (min %.2fx, max %.2fx)", v[int((NR + 1) / 2)], v[1], v[NR] }'; }

qt=$(cut -d' ' -f1 "$out/quillo.txt" | median); vt=$(cut -d' ' -f1 "$out/vips.txt" | median)
qm=$(cut -d' ' -f2 "$out/quillo.txt" | median); vm=$(cut -d' ' -f2 "$out/vips.txt" | median)
printf '%-28s %12s %14s\n' "4032x3024 JPEG -> 240 PNG" "wall ms" "peak MB"
printf '%-28s %12.1f %14.1f\n' "quillo-tool import-icon" "$(echo "$qt * 1000" | bc -l)" "$(echo "$qm / 1024" | bc -l)"
printf '%-28s %12.1f %14.1f\n' "vipsthumbnail" "$(echo "$vt * 1000" | bc -l)" "$(echo "$vm / 1024" | bc -l)"
echo "wall ratio, run by run: $(cut -d' ' -f1 "$out/ratios.txt" | spread); goal at most 0.7x"
echo "peak memory ratio, run by run: $(cut -d' ' -f2 "$out/ratios.txt" | spread); goal at most 0.6x"
echo "($runs alternating runs each; medians above)"
