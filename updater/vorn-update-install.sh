#!/bin/sh
# Vorn update: wait for the app to quit, check that the stage is still the one the app made, copy the new release into it, swap it in with one atomic exchange (two renames where the filesystem cannot exchange, watched so that the old release comes back if the script dies between them), start the app, remove the update's own folders.
#
# Arguments: PID SRC DST STAGE DOWNLOAD STAGE_ID
#   PID       the running app's process id
#   SRC       the unpacked, verified release (inside STAGE)
#   DST       the install directory the app runs from
#   STAGE     the update's private folder beside DST (".vorn-update-*")
#   DOWNLOAD  the update's private download folder ("vorn-download-*")
#   STAGE_ID  STAGE's "device:inode" when the app made it
# Paths are used only as quoted arguments, never as part of a command text.

pid=$1
src=$2
dst=$3
stage=$4
download=$5
stage_id=$6

usable=yes
case $pid in
    '' | *[!0-9]*) usable=no ;;
esac
case $stage_id in
    '' | *[!0-9:]*) usable=no ;;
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

# The stage is still the folder the app made: the same folder (not another
# put in its place, nor a link), this user's, private.
stage_is_ours() {
    [ "$(stat -c '%d:%i %u %a %F' -- "$stage" 2>/dev/null)" = "$stage_id $(id -u) 700 directory" ]
}

ours=no
if [ "$usable" = yes ]; then
    i=0
    while kill -0 "$pid" 2>/dev/null && [ "$i" -lt 60 ]; do
        sleep 0.5
        i=$((i + 1))
    done
    if stage_is_ours; then
        ours=yes
    fi
fi

if [ "$ours" = yes ]; then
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
        if [ "$swapped" = no ]; then
            # Between the two renames no release stands at DST. A hangup or a
            # plain kill waits until both are done; a watcher outlives even a
            # kill -9 of this script and then puts the old release back and
            # starts it. Once the renames are done (USR1) it has nothing to do.
            trap '' HUP INT TERM
            script=$$
            (
                trap '' HUP INT TERM
                while kill -0 "$script" 2>/dev/null; do
                    sleep 0.2
                done
                if [ ! -e "$dst" ] && [ -d "$old" ] && mv -T -- "$old" "$dst" 2>/dev/null; then
                    "$dst/AppRun" </dev/null >/dev/null 2>&1 &
                fi
            ) </dev/null >/dev/null 2>&1 &
            watcher=$!
            if mv -T -- "$dst" "$old" 2>/dev/null; then
                if ! mv -T -- "$new" "$dst" 2>/dev/null; then
                    mv -T -- "$old" "$dst" 2>/dev/null
                fi
            fi
            kill -USR1 "$watcher" 2>/dev/null
        fi
    fi
fi

case $dst in
    /*) "$dst/AppRun" </dev/null >/dev/null 2>&1 & ;;
esac

if [ "$usable" = yes ]; then
    rm -rf -- "$download" 2>/dev/null
    # While no release stands at DST the old one may still be inside the
    # stage: then the stage stays. A stage that is not the one the app made
    # is not ours to remove.
    if [ "$ours" = yes ] && [ -d "$dst" ]; then
        rm -rf -- "$stage" 2>/dev/null
    fi
fi
exit 0
