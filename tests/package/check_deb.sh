#!/bin/sh
# Builds the Debian package from the build directory BUILD_DIR with CPack and checks what
# it holds: the control fields (dependencies included), the tool in usr/bin, the manual page
# in usr/share/man/man1 (which must render without warnings) and the example hooks, and
# that the packaged tool runs.
set -eu
build=${1:?usage: check_deb.sh BUILD_DIR}
source=$(cd "$(dirname "$0")/../.." && pwd)

if ! command -v dpkg-deb >/dev/null 2>&1; then
    echo "dpkg-deb not found: Debian package check skipped"
    exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A scratch output directory keeps the package and CPack's staging tree out of the build.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
set -- "$work"/out/zarv_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "expected one zarv_*.deb, found: $*"
deb=$1

dpkg-deb -I "$deb" >"$work/info"
dpkg-deb -c "$deb" >"$work/contents"

field() { sed -n "s/^ $1: //p" "$work/info"; }
[ "$(field Package)" = zarv ] || fail "Package field: $(field Package)"
[ -n "$(field Version)" ] || fail "no Version field"
[ -n "$(field Maintainer)" ] || fail "no Maintainer field"
[ -n "$(field Description)" ] || fail "no Description field"
depends=$(field Depends)
for lib in libzip4 libxml2 zlib1g libc6; do
    # A dependency is a whole package name, optionally with a version.
    printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$lib" ||
        fail "Depends lacks $lib: $depends"
done

has() {
    grep -Eq "^$1 .* \./$2\$" "$work/contents" || fail "no $2 ($1) in the package"
}
has '-rwxr-xr-x' usr/bin/zarv
has '-rw-r--r--' usr/share/man/man1/zarv.1
for h in index_make.sh add_sign.sh verify_sign.sh; do
    has '-rwxr-xr-x' "usr/share/doc/zarv/examples/hooks/$h"
done

dpkg-deb -x "$deb" "$work/root"
cmp -s "$work/root/usr/share/man/man1/zarv.1" "$source/doc/zarv.1" ||
    fail "the packaged manual page differs from doc/zarv.1"
if command -v groff >/dev/null 2>&1; then
    warnings=$(groff -man -Tutf8 -ww -z "$work/root/usr/share/man/man1/zarv.1" 2>&1)
    [ -z "$warnings" ] || fail "the manual page renders with warnings: $warnings"
fi
# Without arguments the tool prints its usage text and exits with 1.
status=0
"$work/root/usr/bin/zarv" >"$work/usage" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "packaged zarv without arguments exited with $status"
grep -q '^  > zarv -pack \[-options\] -in <target-dir>' "$work/usage" ||
    fail "packaged zarv printed no usage text"

echo "ok: $(basename "$deb"), Depends: $depends"
