#!/bin/sh
# Signs a Linux release archive for the updater and writes the version
# manifest beside it.
#
#   scripts/sign-update.sh KEY ARCHIVE [BASE_URL]
#       KEY       Ed25519 private key (PEM), kept outside the repository
#       ARCHIVE   Vorn-<version>-linux-x86_64.tar.xz from the package-linux target
#       BASE_URL  where the archive will be served (default http://127.0.0.1:8787)
#     writes <folder of ARCHIVE>/vorn-version.json
#   scripts/sign-update.sh --new-key KEY
#       makes a new private key at KEY (mode 0600)
#   scripts/sign-update.sh --public KEY
#       prints keyId=base64 for the VORN_UPDATE_KEYS build setting
set -eu

die() {
    printf 'sign-update: %s\n' "$1" >&2
    exit 1
}

raw_public_key() {
    # The last 32 bytes of the DER public key are the raw Ed25519 key.
    openssl pkey -in "$1" -pubout -outform DER | tail -c 32
}

key_id() {
    raw_public_key "$1" | openssl dgst -sha256 -r | cut -c1-16
}

case ${1:-} in
    --new-key)
        [ $# -eq 2 ] || die "usage: sign-update.sh --new-key KEY"
        [ ! -e "$2" ] || die "$2 exists already"
        (umask 077 && openssl genpkey -algorithm ed25519 -out "$2")
        exit 0
        ;;
    --public)
        [ $# -eq 2 ] || die "usage: sign-update.sh --public KEY"
        printf '%s=%s\n' "$(key_id "$2")" "$(raw_public_key "$2" | openssl base64 -A)"
        exit 0
        ;;
esac

if [ $# -lt 2 ] || [ $# -gt 3 ]; then die "usage: sign-update.sh KEY ARCHIVE [BASE_URL]"; fi
key=$1
archive=$2
base=${3:-http://127.0.0.1:8787}
base=${base%/}
[ -r "$key" ] || die "cannot read the key $key"
[ -f "$archive" ] || die "no archive at $archive"

name=${archive##*/}
facts=$(tar -xJOf "$archive" Vorn/vorn-app.json) || die "$archive holds no Vorn/vorn-app.json"
code=$(printf '%s' "$facts" | sed -n 's/.*"versionCode": *\([0-9][0-9]*\).*/\1/p')
version=$(printf '%s' "$facts" | sed -n 's/.*"versionName": *"\([0-9A-Za-z.+-]*\)".*/\1/p')
if [ -z "$code" ] || [ -z "$version" ]; then die "cannot read versionCode and versionName from vorn-app.json"; fi
case $base$name in
    *[\"\\]* | *[[:space:]]*) die "the address may not hold quotes, backslashes or spaces" ;;
esac

bytes=$(wc -c <"$archive" | tr -d ' ')
sha=$(openssl dgst -sha256 -r "$archive" | cut -c1-64)
kid=$(key_id "$key")
size=$(awk -v b="$bytes" 'BEGIN { printf "%.1f MB", b / 1048576 }')

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'VORN-UPDATE-1\nplatform=linux-x86_64\nversionCode=%s\nversionName=%s\nbytes=%s\nsha256=%s\n' \
    "$code" "$version" "$bytes" "$sha" >"$work/signed"
sig=$(openssl pkeyutl -sign -inkey "$key" -rawin -in "$work/signed" | openssl base64 -A)

out=$(dirname "$archive")/vorn-version.json
cat >"$out" <<JSON
{
  "platforms": {
    "linux": {
      "versionName": "$version",
      "versionCode": $code,
      "url": "$base/$name",
      "size": "$size",
      "notes": [],
      "force": false,
      "bytes": $bytes,
      "sha256": "$sha",
      "keyId": "$kid",
      "sig": "$sig"
    }
  }
}
JSON
printf 'wrote %s\n' "$out"
