#!/usr/bin/env bash
# Times `zarv -opt` against `openssl dgst` and the coreutils *sum tools on one file of random
# bytes, for SHA-1, SHA-256, SHA-384 and SHA-512. The runs of one round are interleaved so
# that a busy machine slows all tools alike; the figures are medians over the rounds.
#
# Environment: ZARV (the binary; default build/zarv, built if missing), ROUNDS (default 5),
# SIZE_MIB (default 1024), TMPDIR (where the file is made).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
zarv=${ZARV:-$root/build/zarv}
rounds=${ROUNDS:-5}
size_mib=${SIZE_MIB:-1024}

need_package() {  # command, Debian package
  command -v "$1" >/dev/null 2>&1 && return
  echo "installing $2 for $1" >&2
  if [ "$(id -u)" = 0 ]; then apt-get install -y -qq "$2" >/dev/null; else sudo apt-get install -y -qq "$2" >/dev/null; fi
}
need_package openssl openssl
need_package sha512sum coreutils
[ -x /usr/bin/time ] || need_package /usr/bin/time time

if [ ! -x "$zarv" ]; then
  echo "building $zarv" >&2
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$root/build" -j2 --target zarv >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file=$work/random.bin
head -c "$((size_mib * 1024 * 1024))" /dev/urandom >"$file"
cat "$file" >/dev/null  # into the page cache: the benchmark measures hashing, not the disk

words=(sha1 s256 s384 s512)
names=(SHA-1 SHA-256 SHA-384 SHA-512)
bits=(1 256 384 512)

# The digests must agree before their times mean anything.
for i in "${!words[@]}"; do
  mine=$("$zarv" -opt -hex -hash "${words[i]}" -in "$file" | tr 'A-F' 'a-f')
  theirs=$(openssl dgst "-sha${bits[i]}" -r "$file" | cut -d' ' -f1)
  if [ "$mine" != "$theirs" ]; then
    echo "digest mismatch for ${names[i]}: zarv $mine, openssl $theirs" >&2
    exit 1
  fi
done

# One run: appends "wall cpu peak-kib" to the named result file.
measure() {
  local out=$1
  shift
  /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" >/dev/null
  awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }' "$work/time" >>"$out"
}

median() {  # column of a result file
  sort -n -k"$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END {
    if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

for round in $(seq "$rounds"); do
  echo "round $round of $rounds" >&2
  for i in "${!words[@]}"; do
    measure "$work/zarv.$i" "$zarv" -opt -hash "${words[i]}" -in "$file"
    measure "$work/openssl.$i" openssl dgst "-sha${bits[i]}" "$file"
    measure "$work/coreutils.$i" "sha${bits[i]}sum" "$file"
  done
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

echo "File: $size_mib MiB of random bytes, page-cached. $rounds rounds; medians."
echo "Times in seconds: wall (cpu = user + system)."
printf '%-8s %-14s %-14s %-14s %-13s %-13s %s\n' algorithm zarv openssl coreutils \
  zarv/openssl zarv/coreutils "zarv peak RSS"
for i in "${!words[@]}"; do
  zw=$(median "$work/zarv.$i" 1) zc=$(median "$work/zarv.$i" 2) zm=$(median "$work/zarv.$i" 3)
  ow=$(median "$work/openssl.$i" 1) oc=$(median "$work/openssl.$i" 2)
  cw=$(median "$work/coreutils.$i" 1) cc=$(median "$work/coreutils.$i" 2)
  printf '%-8s %-14s %-14s %-14s %-13s %-13s %s KiB\n' "${names[i]}" "$zw ($zc)" "$ow ($oc)" \
    "$cw ($cc)" "$(ratio "$zw" "$ow") ($(ratio "$zc" "$oc"))" \
    "$(ratio "$zw" "$cw") ($(ratio "$zc" "$cc"))" "$zm"
done
