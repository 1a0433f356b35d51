#!/bin/sh
# Verify-exec hook for `zarv -unpack -verify verify_sign.sh`: checks META-INF/Signature.xml
# (made by add_sign.sh) against META-INF/Manifest.xml in the extract directory. zarv runs
# it as
#   verify_sign.sh [PUBLIC-KEY] EXTRACT-DIR/
# where PUBLIC-KEY comes from the -verify value (`-verify "verify_sign.sh pub.pem"`) or,
# without it, from the environment variable ZARV_VERIFY_KEY. zarv has already checked every
# file against the Manifest, so a valid signature vouches for the whole package. Exits
# non-zero when the signature is missing or does not match.
set -eu
if [ $# -eq 2 ]; then key=$1; shift; else key=${ZARV_VERIFY_KEY:-}; fi
dir=$1
if [ -z "$key" ]; then
    echo "verify_sign.sh: no public key: set ZARV_VERIFY_KEY or pass it before the path" >&2
    exit 1
fi
signature=$(mktemp)
trap 'rm -f "$signature"' EXIT

value=$(sed -n 's|.*<SignatureValue>\([^<]*\)</SignatureValue>.*|\1|p' \
    "${dir}META-INF/Signature.xml" 2>/dev/null) || value=
if [ -z "$value" ] ||
    ! printf '%s' "$value" | openssl base64 -d -A >"$signature" 2>/dev/null ||
    ! openssl dgst -sha256 -verify "$key" -signature "$signature" \
        "${dir}META-INF/Manifest.xml" >/dev/null 2>&1; then
    echo "verify_sign.sh: bad or missing signature of ${dir}META-INF/Manifest.xml" >&2
    exit 1
fi
