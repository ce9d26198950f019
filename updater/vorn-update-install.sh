#!/bin/sh
# Vorn update: wait for the app to quit, check that the install, the stage and the download are still the folders the app saw, copy the new release into the stage, swap it in with one atomic exchange, start the release that then stands at the install after checking it in place, remove the update's own folders once they are confirmed.
#
# Arguments: PID SRC DST STAGE DOWNLOAD STAGE_ID DST_ID DOWNLOAD_ID
#   PID          the running app's process id
#   SRC          the unpacked, verified release (inside STAGE)
#   DST          the install directory the app runs from
#   STAGE        the update's private folder beside DST (".vorn-update-*")
#   DOWNLOAD     the update's private download folder ("vorn-download-*")
#   STAGE_ID     STAGE as the app made it: "device:inode:owner:mode"
#   DST_ID       DST as the app saw it, the same way
#   DOWNLOAD_ID  DOWNLOAD as the app made it, the same way
# Paths are used only as quoted arguments, never as part of a command text.

pid=$1
src=$2
dst=$3
stage=$4
download=$5
stage_id=$6
dst_id=$7
download_id=$8

me=$(id -u)

# "device:inode:owner:mode" of a real folder (a link is not followed and
# never matches).
well_formed() {
    case $1 in
        '' | *[!0-9:]* | *:*:*:*:*) return 1 ;;
        *:*:*:*) return 0 ;;
    esac
    return 1
}
is_folder() {
    [ "$(stat -c '%d:%i:%u:%a:%F' -- "$1" 2>/dev/null)" = "$2:directory" ]
}

usable=yes
case $pid in
    '' | *[!0-9]*) usable=no ;;
esac
if ! well_formed "$dst_id"; then
    usable=no
    dst_id=
fi
# The stage and the download are this user's own private folders.
for given in "$stage_id" "$download_id"; do
    if ! well_formed "$given"; then
        usable=no
    fi
    case $given in
        *:*:"$me":700) ;;
        *) usable=no ;;
    esac
done
for path in "$src" "$dst" "$stage" "$download"; do
    case $path in
        /*) ;;
        *) usable=no ;;
    esac
done
case $dst in
    /*) ;;
    *) dst_id= ;;
esac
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
fi

# The release to start: the one that stands at DST, as checked below.
start_id=
if [ -n "$dst_id" ] && is_folder "$dst" "$dst_id"; then
    start_id=$dst_id
fi

if [ "$usable" = yes ] && [ -n "$start_id" ] && is_folder "$stage" "$stage_id"; then
    new=$stage/new
    # Shipped in the running release: swaps the two folders in one step, so
    # a kill at any moment leaves a whole release at DST. Where it cannot
    # (no helper, a filesystem without the exchange) nothing is swapped; the
    # app does not offer an update in place there.
    exchange=$dst/bin/vorn-exchange
    if [ -x "$exchange" ] && cp -R -P -- "$src" "$new" 2>/dev/null; then
        new_id=$(stat -c '%d:%i:%u:%a' -- "$new" 2>/dev/null)
        case $new_id in
            *:*:"$me":*)
                if is_folder "$new" "$new_id" && "$exchange" "$new" "$dst" 2>/dev/null; then
                    start_id=$new_id
                fi
                ;;
        esac
    fi
fi

# Started from inside the folder it was checked as, so the AppRun that runs
# is the one of that folder, whatever the name DST holds by then.
if [ -n "$start_id" ]; then
    (
        cd -- "$dst" 2>/dev/null || exit 1
        [ "$(stat -c '%d:%i:%u:%a:%F' . 2>/dev/null)" = "$start_id:directory" ] || exit 1
        exec ./AppRun
    ) </dev/null >/dev/null 2>&1 &
fi

if [ "$usable" = yes ]; then
    if is_folder "$download" "$download_id"; then
        rm -rf -- "$download" 2>/dev/null
    fi
    # Whatever the swap did, DST holds a whole release; the stage holds only
    # copies (or the release the exchange took out).
    if is_folder "$stage" "$stage_id"; then
        rm -rf -- "$stage" 2>/dev/null
    fi
fi
exit 0
