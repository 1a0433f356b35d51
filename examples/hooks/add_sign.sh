#!/bin/sh
# Post-exec hook for `zarv -pack -post add_sign.sh`: signs META-INF/Manifest.xml into
# META-INF/Signature.xml with openssl. zarv runs it as
#   add_sign.sh [PRIVATE-KEY] TARGET-DIR/ TARGET-DIR/META-INF/Manifest.xml
# where PRIVATE-KEY comes from the -post value itself (`-post "add_sign.sh key.pem"`) or,
# without it, from the environment variable ZARV_SIGN_KEY. Any key that
# `openssl dgst -sign` takes (RSA, EC) in PEM form serves.
set -eu
if [ $# -eq 3 ]; then key=$1; shift; else key=${ZARV_SIGN_KEY:-}; fi
target=$1
manifest=$2
if [ -z "$key" ]; then
    echo "add_sign.sh: no private key: set ZARV_SIGN_KEY or pass it before the paths" >&2
    exit 1
fi
# The signature covers the Manifest, and the Manifest the files; a Manifest that lists a
# signature from an earlier run would make the package fail its own check.
if grep -q 'URI="META-INF/Signature.xml"' "$manifest"; then
    echo "add_sign.sh: the Manifest lists an old META-INF/Signature.xml; remove it and pack again" >&2
    exit 1
fi

# A detached SHA-256 signature over the Manifest's exact bytes, in Base64 on one line.
value=$(openssl dgst -sha256 -sign "$key" "$manifest" | openssl base64 -A)
[ -n "$value" ]
printf '<Signature><Reference URI="META-INF/Manifest.xml"/><DigestMethod>sha256</DigestMethod><SignatureValue>%s</SignatureValue></Signature>\n' \
    "$value" >"${target}META-INF/Signature.xml"
