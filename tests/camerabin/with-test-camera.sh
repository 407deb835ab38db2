#!/bin/sh
# with-test-camera.sh PRELOAD COMMAND [ARGUMENT...]
#
# Runs COMMAND with a camera that only it sees, for Qt's GStreamer camera
# backend, which lists /dev/video* nodes alone: in a private mount namespace,
# /dev becomes an overlay over the real one that holds a FIFO video0, kept open
# while COMMAND runs. PRELOAD, a colon-separated list of libraries preloaded
# into COMMAND alone, names the one that answers the node's V4L2 queries.
#
# Where the namespace cannot be made, prints one line saying why and exits 77,
# which CTest counts as a skip.
set -eu

skip() {
    echo "SKIP: no private camera node: $*"
    exit 77
}

if [ "${1:-}" = --inside ]; then
    scratch=$2 preload=$3
    shift 3
    mount -t tmpfs test-camera "$scratch" || skip "cannot mount a tmpfs in the namespace"
    mkdir "$scratch/upper" "$scratch/work" "$scratch/shm"
    # The overlay shows what lies in /dev but none of the mounts below it.
    mount --bind /dev/shm "$scratch/shm"
    mount -t overlay test-camera -o "lowerdir=/dev,upperdir=$scratch/upper,workdir=$scratch/work" /dev \
        || skip "cannot mount an overlay over /dev"
    mount --move "$scratch/shm" /dev/shm
    mkfifo -m 600 /dev/video0
    # Read-write: neither this open nor a later one of the FIFO waits for a peer.
    exec 3<>/dev/video0
    LD_PRELOAD=$preload exec "$@"
fi

[ "$(id -u)" -eq 0 ] || skip "a mount namespace needs root, and this runs as $(id -un)"
command -v unshare >/dev/null || skip "unshare (util-linux) is not installed"
unshare --mount --propagation private true 2>/dev/null || skip "unshare --mount is not permitted here"

scratch=$(mktemp -d)
status=0
unshare --mount --propagation private sh "$0" --inside "$scratch" "$@" || status=$?
rmdir "$scratch"
exit $status
