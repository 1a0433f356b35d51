#!/usr/bin/env bash
# Pack speed and memory. Times `zarv -pack -force -silent` against `zip -q -r -5` on the
# same tree, the ~300 MB fixed-seed benchmark corpus (target: at most 1.15x zip's time), and
# reports zarv's peak resident set there and when packing a single 2 GiB file (target:
# under 64 MiB).
#
# usage: bench/pack.sh [WORK_DIR]    (default: /tmp/zarv-bench-pack; the corpus is kept
#        there and reused). Env: ROUNDS (default 5), ZARV (default build/zarv), SKIP_BIG=1,
#        ZIP64=1 (also pack a sparse 4.5 GiB file and check the ZIP64 package it makes).
# Needs hyperfine, zip, python3 and GNU time (/usr/bin/time, Debian package `time`).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
work=${1:-/tmp/zarv-bench-pack}
rounds=${ROUNDS:-5}
zarv=${ZARV:-$root/build/zarv}
zarv=$(cd "$(dirname "$zarv")" && pwd)/$(basename "$zarv")
[ -x "$zarv" ] || { echo "build zarv first (cmake --build build)" >&2; exit 1; }
for tool in hyperfine zip python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
mkdir -p "$work"
cd "$work"

if [ ! -d corpus ]; then
  echo "generating corpus in $work/corpus"
  python3 "$root/bench/generate_corpus.py" corpus
fi
# The first pack leaves META-INF in the tree; make it now so that both tools see one tree.
"$zarv" -pack -in corpus -out zarv.zip -force -silent >/dev/null
echo "corpus: $(du -sh corpus | cut -f1) in $(find corpus -type f | wc -l) files"

peak_rss() {  # prints the peak resident set of a command in MiB
  /usr/bin/time -f '%M' -o rss.txt "$@" >/dev/null
  echo "$(( $(tail -n 1 rss.txt) / 1024 )) MiB"
}

echo
echo "== pack: zarv -pack -force -silent vs zip -q -r -5 (target <= 1.15x)"
hyperfine --style basic --warmup 1 --runs "$rounds" --export-json pack.json \
  --prepare "rm -f zarv.zip zip.zip" \
  -n zarv "$zarv -pack -in corpus -out zarv.zip -force -silent" \
  -n zip "zip -q -r -5 zip.zip corpus"
python3 - pack.json <<'PY'
import json, statistics, sys
r = json.load(open(sys.argv[1]))["results"]
a, b = (statistics.median(x["times"]) for x in r)
print("  wall medians: zarv %.3f s, zip %.3f s, ratio %.2fx" % (a, b, a / b))
ca, cb = (x["user"] + x["system"] for x in r)
print("  cpu means (user+system): zarv %.3f s, zip %.3f s, ratio %.2fx" % (ca, cb, ca / cb))
PY
echo "  zarv peak RSS: $(peak_rss "$zarv" -pack -in corpus -out zarv.zip -force -silent)"
zip -q -r -5 zip.zip corpus
echo "  sizes: zarv $(stat -c %s zarv.zip) bytes, zip $(stat -c %s zip.zip) bytes"
rm -f zip.zip

if [ "${SKIP_BIG:-0}" != 1 ]; then
  echo
  echo "== peak RSS, packing one 2 GiB file (target < 64 MiB)"
  if [ ! -f big/two-gib.bin ]; then
    rm -rf big && mkdir -p big
    python3 -c "
block = (b'zarv benchmark line of a large file 0123456789\n' * 1400)[:65536]
with open('big/two-gib.bin', 'wb') as f:
    for _ in range(32768): f.write(block)
"
  fi
  echo "  zarv peak RSS: $(peak_rss "$zarv" -pack -in big -out big.zip -force -silent)"
  unzip -l big.zip | tail -n 1 | sed 's/^ */  package holds /'
  rm -f big.zip
fi

if [ "${ZIP64:-0}" = 1 ]; then
  echo
  echo "== ZIP64: one file of 4.5 GiB (sparse, so it costs no disk space)"
  rm -rf huge && mkdir -p huge
  truncate -s 4700000000 huge/huge.bin && printf 'tail' >> huge/huge.bin
  "$zarv" -pack -in huge -out huge.zip -force -silent >/dev/null
  unzip -tqq huge.zip && echo "  unzip -t: no errors"
  python3 - huge.zip huge/META-INF/Manifest.xml <<'PY'
import base64, hashlib, re, sys, zipfile
h = hashlib.sha256()
with zipfile.ZipFile(sys.argv[1]) as z, z.open("huge.bin") as f:
    size = z.getinfo("huge.bin").file_size
    for block in iter(lambda: f.read(1 << 22), b""):
        h.update(block)
recorded = re.search(r'URI="huge.bin">.*?<DigestValue>([^<]*)<', open(sys.argv[2]).read())[1]
print("  python3 zipfile: %d bytes, digest %s the Manifest" %
      (size, "matches" if base64.b64encode(h.digest()).decode() == recorded else "DIFFERS FROM"))
PY
  rm -rf huge huge.zip
fi
