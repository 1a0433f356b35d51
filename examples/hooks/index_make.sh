#!/bin/sh
# Pre-exec hook for `zarv -pack -pre index_make.sh`: writes a richer META-INF/Index.xml into
# the target directory given as $1 (it ends with '/'). zarv then packs this Index instead of
# its own, and `zarv -unpack -info` shows each element as "  Name: value".
#   ZARV_INDEX_COMMENT  text of the Comment element (optional)
set -eu
target=$1

# Element text must not break the XML: escape the characters that are markup.
xml_text() {
    printf '%s' "$1" | sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e 's/"/\&quot;/g'
}

# A signature left by an earlier run's post-exec hook would be listed in the new Manifest
# and then no longer match once the hook signs again.
rm -f "${target}META-INF/Signature.xml"

# The same date form as zarv's own Index: local time and its offset as +hh:mm.
date=$(date '+%Y-%m-%dT%H:%M:%S%z' | sed 's/\(..\)$/:\1/')
# One "x" per file outside META-INF; counting bytes, not lines, keeps names that hold a
# newline from counting twice.
files=$(cd "$target" && find . -type f ! -path './META-INF/*' -exec printf '%.0sx' {} + | wc -c)

mkdir -p "${target}META-INF"
{
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<Index>\n'
    printf '  <Title>%s</Title>\n' "$(xml_text "${target%/}")"
    printf '  <Date>%s</Date>\n' "$date"
    printf '  <User>%s</User>\n' "$(xml_text "$(id -un)")"
    printf '  <Host>%s</Host>\n' "$(xml_text "$(uname -n)")"
    printf '  <Files>%s</Files>\n' "$((files))"
    printf '  <Comment>%s</Comment>\n' "$(xml_text "${ZARV_INDEX_COMMENT:-made by index_make.sh}")"
    printf '</Index>\n'
} >"${target}META-INF/Index.xml"
