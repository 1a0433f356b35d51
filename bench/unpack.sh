#!/usr/bin/env bash
# Unpack speed and memory. Times `zarv -unpack -force -silent` against `unzip -q -o`
# (target: at most 1.6x) and `zarv -unpack -check -silent` against `unzip -tq` (target: at
# most 1.3x) on a package of the ~300 MB benchmark corpus, and the peak resident set of
# unpacking a package that holds a 2 GiB file (target: under 64 MiB).
#
# usage: bench/unpack.sh [WORK_DIR]    (default: /tmp/zarv-bench; the corpus is kept there
#        and reused). Env: ROUNDS (default 5), ZARV (default build/zarv), SKIP_BIG=1.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
work=${1:-/tmp/zarv-bench}
rounds=${ROUNDS:-5}
zarv=${ZARV:-$root/build/zarv}
mkdir -p "$work"
zarv=$(cd "$(dirname "$zarv")" && pwd)/$(basename "$zarv")
[ -x "$zarv" ] || { echo "build zarv first (cmake --build build)" >&2; exit 1; }

# Packs a directory with zarv; falls back to an independent writer at the same Deflate level
# while the pack command is not available.
make_package() {
  local source=$1 package=$2
  if ! "$zarv" -pack -in "$source" -out "$package" -force -silent >/dev/null 2>&1; then
    echo "(zarv -pack unavailable: packing with tests/fixtures/make_package.py, level 5)"
    python3 "$root/tests/fixtures/make_package.py" "$source" "$package" --level 5
  fi
}

cd "$work"
if [ ! -d corpus ]; then
  echo "generating corpus in $work/corpus"
  python3 "$root/bench/generate_corpus.py" corpus
fi
[ -f corpus.zip ] || make_package corpus corpus.zip
echo "corpus: $(du -sh corpus | cut -f1), package: $(du -h corpus.zip | cut -f1)"

median_ratio() {  # hyperfine JSON -> "zarv median / reference median"
  python3 - "$1" <<'PY'
import json, statistics, sys
r = json.load(open(sys.argv[1]))["results"]
a, b = (statistics.median(x["times"]) for x in r)
print("  medians: zarv %.3f s, reference %.3f s, ratio %.2fx" % (a, b, a / b))
PY
}

echo
echo "== extract: zarv -unpack -force -silent vs unzip -q -o (target <= 1.6x)"
rm -rf out-zarv out-unzip
hyperfine --style basic --warmup 1 --runs "$rounds" --export-json extract.json \
  -n zarv "$zarv -unpack -in corpus.zip -out out-zarv -force -silent" \
  -n unzip "unzip -q -o corpus.zip -d out-unzip/corpus"
median_ratio extract.json

echo
echo "== check: zarv -unpack -check -silent vs unzip -tq (target <= 1.3x)"
hyperfine --style basic --warmup 1 --runs "$rounds" --export-json check.json \
  -n zarv "$zarv -unpack -in corpus.zip -check -silent" \
  -n unzip "unzip -tq corpus.zip"
median_ratio check.json
rm -rf out-zarv out-unzip

if [ "${SKIP_BIG:-0}" != 1 ]; then
  echo
  echo "== peak RSS, package holding a 2 GiB file (target < 64 MiB)"
  if [ ! -f big.zip ]; then
    rm -rf big && mkdir -p big
    # Repetitive data keeps the package small and quick to make; the unpacker still
    # inflates, digests and writes all 2 GiB, twice decompressed.
    python3 -c "
import sys
block = (b'zarv benchmark line of a large file 0123456789\n' * 1400)[:65536]
with open('big/two-gib.bin', 'wb') as f:
    for _ in range(32768): f.write(block)
"
    make_package big big.zip
    rm -f big/two-gib.bin
  fi
  rm -rf out-big
  /usr/bin/time -v "$zarv" -unpack -in big.zip -out out-big -force -silent 2> rss.txt
  grep -E 'Maximum resident set size|Elapsed' rss.txt | sed 's/^\s*/  /'
  kib=$(awk -F': ' '/Maximum resident/ {print $2}' rss.txt)
  echo "  peak RSS: $((kib / 1024)) MiB"
  cmp <(head -c 65536 out-big/big/two-gib.bin) <(python3 -c "
import sys; sys.stdout.buffer.write((b'zarv benchmark line of a large file 0123456789\n' * 1400)[:65536])") \
    && echo "  extracted size: $(stat -c %s out-big/big/two-gib.bin) bytes"
  rm -rf out-big
fi
