#!/bin/sh
# Vorn update: wait for the app to quit, copy the new release into the stage, swap it in with one atomic exchange (two renames where the filesystem cannot exchange; the old release comes back if the second fails), start the app, remove the update's own folders.
#
# Arguments: PID SRC DST STAGE DOWNLOAD
#   PID       the running app's process id
#   SRC       the unpacked, verified release (inside STAGE)
#   DST       the install directory the app runs from
#   STAGE     the update's private folder beside DST (".vorn-update-*")
#   DOWNLOAD  the update's private download folder ("vorn-download-*")
# Paths are used only as quoted arguments, never as part of a command text.

pid=$1
src=$2
dst=$3
stage=$4
download=$5

usable=yes
case $pid in
    '' | *[!0-9]*) usable=no ;;
esac
for path in "$src" "$dst" "$stage" "$download"; do
    case $path in
        /*) ;;
        *) usable=no ;;
    esac
done
# Only folders this updater made are ever removed.
case ${stage##*/} in
    .vorn-update-?*) ;;
    *) usable=no ;;
esac
case ${download##*/} in
    vorn-download-?*) ;;
    *) usable=no ;;
esac

if [ "$usable" = yes ]; then
    i=0
    while kill -0 "$pid" 2>/dev/null && [ "$i" -lt 60 ]; do
        sleep 0.5
        i=$((i + 1))
    done

    new=$stage/new
    old=$stage/old
    # Shipped in the running release: swaps the two folders in one step, so
    # a kill at any moment leaves a whole release at DST. Status 3: this
    # filesystem cannot; then two renames do it.
    exchange=$dst/bin/vorn-exchange
    if cp -R -P -- "$src" "$new" 2>/dev/null; then
        swapped=no
        if [ -x "$exchange" ]; then
            "$exchange" "$new" "$dst" 2>/dev/null
            case $? in
                0) swapped=yes ;;
                3) ;;
                *) swapped=failed ;;
            esac
        fi
        if [ "$swapped" = no ] && mv -T -- "$dst" "$old" 2>/dev/null; then
            if ! mv -T -- "$new" "$dst" 2>/dev/null; then
                mv -T -- "$old" "$dst" 2>/dev/null
            fi
        fi
    fi
fi

case $dst in
    /*) "$dst/AppRun" </dev/null >/dev/null 2>&1 & ;;
esac

if [ "$usable" = yes ]; then
    rm -rf -- "$download" 2>/dev/null
    # While no release stands at DST the old one may still be inside the
    # stage: then the stage stays.
    if [ -d "$dst" ]; then
        rm -rf -- "$stage" 2>/dev/null
    fi
fi
exit 0
