#!/bin/bash
# Signs a Linux release archive for the updater and writes the version
# manifest beside it.
#
#   scripts/sign-update.sh [--note TEXT]... [--force] KEY ARCHIVE [BASE_URL]
#       --note    one line of the release notes the update alert shows (repeat for more lines)
#       --force   the update may not be put off (the alert has no "稍后再说")
#       KEY       Ed25519 private key (PEM file), outside the repository, readable by its owner only
#       ARCHIVE   Vorn-<version>-linux-x86_64.tar.xz from the package-linux target
#       BASE_URL  where the archive will be served (default http://127.0.0.1:8787)
#     writes <folder of ARCHIVE>/vorn-version.json; an existing one is replaced only
#     by a complete, verified manifest
#   scripts/sign-update.sh --new-key KEY
#       makes a new private key at KEY (mode 0600)
#   scripts/sign-update.sh --public KEY
#       prints keyId=base64 for the VORN_UPDATE_KEYS build setting
#
# Every field the app acts on is signed: versionCode, versionName, bytes,
# sha256, url, notes and force. Any failure exits non-zero and writes nothing.
set -euo pipefail
export LC_ALL=C

die() {
    printf 'sign-update: %s\n' "$1" >&2
    exit 1
}

# Key text on a command line ends up in the shell's history, in every process
# listing and, given as the address or a note, in the manifest every client
# downloads. Key text: the PEM armour, the base64 line every Ed25519 private
# key begins with, or a base64 key body anywhere (a run of 40 or more base64
# characters, at its start or after a "/", that begins as a DER structure
# does, "M" and one of A to P, and has a whole number of base64 quads).
holds_key_text() {
    local rest=$1 run candidate
    case $rest in
        *-----BEGIN* | *-----END* | *"PRIVATE KEY"* | *MC4CAQAwBQYDK2Vw*) return 0 ;;
    esac
    while [[ $rest =~ [A-Za-z0-9+/]{40,}={0,2} ]]; do
        run=${BASH_REMATCH[0]}
        candidate=$run
        while [ ${#candidate} -ge 40 ]; do
            if [[ $candidate =~ ^M[A-P][A-Za-z0-9+/]+={0,2}$ ]] && ((${#candidate} % 4 == 0)); then
                return 0
            fi
            [[ $candidate == */* ]] || break
            candidate=${candidate#*/}
        done
        rest=${rest#*"$run"}
    done
    return 1
}

# Every argument, option values included, before anything else is done; the
# message names it by its position and never repeats it.
position=0
for given in "$@"; do
    position=$((position + 1))
    if holds_key_text "$given"; then
        die "argument $position holds key text: give the key as the path of its file, and never its text anywhere"
    fi
done

repo=$(cd "$(dirname "$0")/.." && pwd -P)
work=$(mktemp -d)
partial=
cleanup() {
    rm -rf -- "$work"
    if [ -n "$partial" ]; then rm -f -- "$partial"; fi
}
trap cleanup EXIT

# A path, never the key itself: key text on a command line ends up in the
# shell's history and in every process listing. Any argument may be key
# text (the whole key, or its one base64 line, or the arguments swapped), so
# messages name an argument by its position and never repeat it.
arg() {
    printf 'argument %s (%s)' "$1" "$2"
}

key_path() {
    case $1 in
        # The armour, or the base64 line every Ed25519 private key begins with.
        *-----BEGIN* | *$'\n'* | MC4CAQAwBQYDK2Vw*) die "$2: give the key as the path of its file, not as its text" ;;
        '') die "no key given" ;;
    esac
}

# The key stays private: a regular file of its own, readable by its owner
# only, and in no source tree that could be committed or shared.
# $1 the path, $2 how messages name it.
check_key_file() {
    local key=$1 what=$2 mode
    key_path "$key" "$what"
    case $key:$(readlink -f -- "$key" 2>/dev/null || true) in
        /dev/* | /proc/* | *:/dev/* | *:/proc/* | *:) die "$what: the key is not a file of its own" ;;
    esac
    [ -f "$key" ] || die "$what: the key is not a regular file"
    [ -r "$key" ] || die "$what: cannot read the key"
    mode=$(stat -L -c '%a' -- "$key")
    if (((8#$mode & 8#077) != 0)); then
        die "$what: the key may be read by others (mode $mode): chmod 600 it"
    fi
    check_outside_repository "$key" "$what"
}

check_outside_repository() {
    local real top
    real=$(readlink -f -- "$1" 2>/dev/null || true)
    [ -n "$real" ] || real=$(readlink -f -- "$(dirname -- "$1")" 2>/dev/null)/$(basename -- "$1")
    case $real in
        "$repo"/*) die "$2 lies inside the repository: keep release keys outside it" ;;
    esac
    if command -v git >/dev/null 2>&1; then
        if top=$(git -C "$(dirname -- "$real")" rev-parse --show-toplevel 2>/dev/null) && [ -n "$top" ]; then
            die "$2 lies inside the git work tree $top: keep release keys outside it"
        fi
    fi
}

# The raw 32-byte Ed25519 public key of a private key, into a file; fails
# for anything that is not an Ed25519 private key. $3 names the key.
raw_public_key() {
    local der=$work/public.der
    openssl pkey -in "$1" -pubout -outform DER -out "$der" 2>/dev/null \
        || die "$3 is not a private key"
    [ "$(wc -c <"$der" | tr -d ' ')" = 44 ] || die "$3 is not an Ed25519 key"
    # The DER header of an Ed25519 public key; the raw key follows it.
    [ "$(head -c 12 "$der" | od -An -tx1 | tr -d ' \n')" = 302a300506032b6570032100 ] \
        || die "$3 is not an Ed25519 key"
    tail -c 32 "$der" >"$2"
}

key_id_of() {
    local id
    id=$(openssl dgst -sha256 -r "$1" | cut -c1-16)
    [[ $id =~ ^[0-9a-f]{16}$ ]] || die "cannot compute the key id"
    printf '%s' "$id"
}

# One note as a JSON string, escaped exactly as the app rebuilds it.
json_string() {
    printf '"%s"' "$(printf '%s' "$1" | sed -e 's/\\/\\\\/g' -e 's/"/\\"/g')"
}

case ${1:-} in
    --new-key)
        [ $# -eq 2 ] || die "usage: sign-update.sh --new-key KEY"
        what=$(arg 2 KEY)
        key_path "$2" "$what"
        [ ! -e "$2" ] || die "$what: a file of that name exists already"
        check_outside_repository "$2" "$what"
        (umask 077 && openssl genpkey -algorithm ed25519 -out "$2" 2>/dev/null) || die "$what: cannot write a key there"
        exit 0
        ;;
    --public)
        [ $# -eq 2 ] || die "usage: sign-update.sh --public KEY"
        what=$(arg 2 KEY)
        check_key_file "$2" "$what"
        raw_public_key "$2" "$work/raw" "$what"
        kid=$(key_id_of "$work/raw")
        b64=$(openssl base64 -A -in "$work/raw")
        [ -n "$b64" ] || die "cannot encode the public key"
        printf '%s=%s\n' "$kid" "$b64"
        exit 0
        ;;
esac

notes=()
force=false
# Position of the next argument, for messages.
position=1
while [ $# -gt 0 ]; do
    case $1 in
        --note)
            [ $# -ge 2 ] || die "--note needs a text"
            case $2 in
                *[[:cntrl:]]*) die "a note may not hold control characters (give each line its own --note)" ;;
            esac
            printf '%s' "$2" | iconv -f UTF-8 -t UTF-8 >/dev/null 2>&1 || die "a note must be UTF-8 text"
            notes+=("$2")
            shift 2
            position=$((position + 2))
            ;;
        --force)
            force=true
            shift
            position=$((position + 1))
            ;;
        --)
            shift
            position=$((position + 1))
            break
            ;;
        -*)
            key_path "$1" "$(arg "$position" option)"
            die "$(arg "$position" option) is no option of this script"
            ;;
        *) break ;;
    esac
done

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    die "usage: sign-update.sh [--note TEXT]... [--force] KEY ARCHIVE [BASE_URL]"
fi
key=$1
archive=$2
base=${3:-http://127.0.0.1:8787}
base=${base%/}
key_arg=$(arg "$position" KEY)
archive_arg=$(arg $((position + 1)) ARCHIVE)
key_path "$archive" "$archive_arg"
check_key_file "$key" "$key_arg"
[ -f "$archive" ] || die "$archive_arg: no archive there"

name=${archive##*/}
facts=$(tar -xJOf "$archive" Vorn/vorn-app.json 2>/dev/null) || die "$archive_arg: the archive holds no Vorn/vorn-app.json"
code=$(printf '%s' "$facts" | sed -n 's/.*"versionCode": *\([0-9][0-9]*\).*/\1/p')
version=$(printf '%s' "$facts" | sed -n 's/.*"versionName": *"\([0-9A-Za-z.+-]*\)".*/\1/p')
if [ -z "$code" ] || [ -z "$version" ]; then die "cannot read versionCode and versionName from vorn-app.json"; fi
case $base$name in
    *[\"\\]* | *[[:space:]]* | *[[:cntrl:]]*) die "the address may not hold quotes, backslashes, spaces or control characters" ;;
esac
url=$base/$name

notes_json="["
for note in ${notes[@]+"${notes[@]}"}; do
    if [ "$notes_json" != "[" ]; then notes_json+=","; fi
    notes_json+=$(json_string "$note")
done
notes_json+="]"

bytes=$(wc -c <"$archive" | tr -d ' ')
sha=$(openssl dgst -sha256 -r "$archive" | cut -c1-64)
[[ $sha =~ ^[0-9a-f]{64}$ ]] || die "$archive_arg: cannot hash the archive"
raw_public_key "$key" "$work/raw" "$key_arg"
kid=$(key_id_of "$work/raw")
size=$(awk -v b="$bytes" 'BEGIN { printf "%.1f MB", b / 1048576 }')

printf 'VORN-UPDATE-1\nplatform=linux-x86_64\nversionCode=%s\nversionName=%s\nbytes=%s\nsha256=%s\nurl=%s\nnotes=%s\nforce=%s\n' \
    "$code" "$version" "$bytes" "$sha" "$url" "$notes_json" "$force" >"$work/signed"
openssl pkeyutl -sign -inkey "$key" -rawin -in "$work/signed" -out "$work/sig" 2>/dev/null || die "signing failed"
[ "$(wc -c <"$work/sig" | tr -d ' ')" = 64 ] || die "signing gave no Ed25519 signature"
# The signature must hold under the key's own public half before it is published.
openssl pkey -in "$key" -pubout -out "$work/public.pem" 2>/dev/null || die "cannot read the public key"
openssl pkeyutl -verify -pubin -inkey "$work/public.pem" -rawin -in "$work/signed" -sigfile "$work/sig" >/dev/null 2>&1 \
    || die "the signature does not verify"
sig=$(openssl base64 -A -in "$work/sig")
[ ${#sig} = 88 ] || die "cannot encode the signature"

out=$(dirname -- "$archive")/vorn-version.json
partial=$(mktemp "$(dirname -- "$archive")/.vorn-version.json.XXXXXX")
cat >"$partial" <<JSON
{
  "platforms": {
    "linux": {
      "versionName": "$version",
      "versionCode": $code,
      "url": "$url",
      "size": "$size",
      "notes": $notes_json,
      "force": $force,
      "bytes": $bytes,
      "sha256": "$sha",
      "keyId": "$kid",
      "sig": "$sig"
    }
  }
}
JSON
chmod 644 "$partial"
mv -f -- "$partial" "$out"
partial=
printf 'wrote %s\n' "$out"
