#!/usr/bin/env bash
# One door directory on a shared volume, used from three mounts of it that stand for three
# hosts: a GlusterFS volume on this machine (glusterd on a loopback address of its own, one
# brick in a folder of this run), mounted through FUSE three times. On it:
#
#   1. the lock probe: the header lock and the use of a file, taken by the file layer on
#      one mount, seen from another (and, for the record, the same on mounts with the
#      kernel's default caching, which the README says not to use);
#   2. the soak: 16 doors on each of two mounts sign up, log on, send and read mail, while
#      HW-UTIL packs the members and the mail on the third; then every member and message
#      is found exactly once, and the files agree with one another (hw_check_files); the
#      same soak on the local disk, in the same run, for the throughput beside it;
#   3. a pack killed on one mount and finished by a door started on another.
#
# Run as root (it mounts): tests/hosts/shared_volume.sh [--seconds=120]. Exit code 0 when
# everything held, 1 when something did not, 77 when the packages it needs are missing
# (Debian: glusterfs-server glusterfs-client strace) or this machine cannot mount FUSE.
# Everything it makes is under one folder in /tmp, removed at the end with the volume;
# GlusterFS keeps its brick's pid file and log in /run/gluster and /var/log/glusterfs.
set -uo pipefail
cd "$(dirname "$0")/../.."
seconds=120
for a in "$@"; do
    case $a in
    --seconds=*) seconds=${a#--seconds=} ;;
    *) echo "usage: $0 [--seconds=N]" >&2; exit 2 ;;
    esac
done

missing=()
for tool in glusterd:glusterfs-server gluster:glusterfs-server glusterfs:glusterfs-client strace:strace; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || missing+=("${tool#*:}")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "shared_volume: skipped: missing $(printf '%s\n' "${missing[@]}" | sort -u | tr '\n' ' ')(apt-get install glusterfs-server glusterfs-client strace)"
    exit 77
fi
if [ "$(id -u)" != 0 ] || [ ! -c /dev/fuse ]; then
    echo "shared_volume: skipped: mounting a GlusterFS volume needs root and /dev/fuse"
    exit 77
fi
# The kernel's NFS client is what an NFS mount needs; a machine without it cannot try one.
if grep -qw nfs /proc/filesystems || modprobe -n nfs 2>/dev/null; then
    echo "NFS: not tried by this script; mount a directory over NFS twice and run the probe and the soak on it (see the README)"
else
    echo "NFS: not tried: this kernel has no NFS client (no nfs in /proc/filesystems and no module to load)"
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
cmake --build build --target heartwynder HW-UTIL hw_soak hw_check_files hw_lock_probe hw_killed_pack -j6 >/dev/null || exit 1
bin=$PWD/build/bin tests=$PWD/build/tests

work=$(mktemp -d /tmp/hw-shared.XXXXXX)
# An address of its own, so that two runs (or another glusterd) never meet.
addr=127.$((RANDOM % 200 + 20)).$((RANDOM % 250 + 1)).$((RANDOM % 250 + 2))
volume=hw$$
mkdir -p "$work"/{lib,run,log,brick,a,b,c,plain-a,plain-b,local}
gluster=(gluster --glusterd-sock="$work/run/glusterd.socket" --mode=script --log-file="$work/log/cli.log")

teardown() {
    for m in a b c plain-a plain-b; do mountpoint -q "$work/$m" && umount "$work/$m"; done
    "${gluster[@]}" volume stop "$volume" force >/dev/null 2>&1
    "${gluster[@]}" volume delete "$volume" >/dev/null 2>&1
    for pidfile in "$work/run/glusterd.pid" /run/gluster/vols/"$volume"/*.pid; do
        [ -f "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null
    done
    sleep 1
    rm -rf "$work" /run/gluster/vols/"$volume"
}
trap teardown EXIT

cat >"$work/glusterd.vol" <<EOF
volume management
    type mgmt/glusterd
    option working-directory $work/lib
    option glusterd-sockfile $work/run/glusterd.socket
    option transport-type socket
    option transport.socket.bind-address $addr
    option transport.socket.listen-port 24007
    option ping-timeout 0
    option event-threads 1
    option base-port 49152
    option max-port 49251
end-volume
EOF
glusterd -f "$work/glusterd.vol" -l "$work/log/glusterd.log" -p "$work/run/glusterd.pid" || exit 1
for _ in $(seq 50); do "${gluster[@]}" volume list >/dev/null 2>&1 && break; sleep 0.2; done
# The volume as the README asks for it: GlusterFS's own settings for a database's files,
# which keep no write back nor cached file data or attributes in the client.
mkdir -p "$work/lib/groups" && cp /var/lib/glusterd/groups/db-workload "$work/lib/groups/"
"${gluster[@]}" volume create "$volume" "$addr:$work/brick" force >/dev/null &&
    "${gluster[@]}" volume set "$volume" group db-workload >/dev/null &&
    "${gluster[@]}" volume start "$volume" >/dev/null || { echo "shared_volume: the volume did not start" >&2; exit 1; }

# The mount options the README asks for, given as the README gives them: no cache of file
# data, names or attributes in the kernel that another host's change could leave stale.
shared=direct-io-mode=enable,attribute-timeout=0,entry-timeout=0,negative-timeout=0
mountVolume() {  # folder [options]
    local at=$1 options=log-file=$work/log/$1.log${2:+,$2}
    mount -t glusterfs -o "$options" "$addr:/$volume" "$work/$at" &&
        for _ in $(seq 50); do mountpoint -q "$work/$at" && return 0; sleep 0.1; done
    echo "shared_volume: $work/$at did not mount" >&2
    return 1
}
for m in a b c; do mountVolume "$m" "$shared" || exit 1; done
for m in plain-a plain-b; do mountVolume "$m" || exit 1; done
echo "GlusterFS $(glusterfs --version | head -1 | awk '{print $2}'): volume $volume at $addr, mounted on $work/{a,b,c}"

failed=()
step() { echo; echo "== $*"; }
fault() { failed+=("$1"); }

step "locks: taken on one mount, looked for on another"
mkdir -p "$work/a/probe"
"$tests/hw_lock_probe" "$work/a/probe" "$work/b/probe" || fault "the lock probe"
echo "-- the same on two mounts with the kernel's default caching (for the record; not counted):"
"$tests/hw_lock_probe" "$work/plain-a/probe" "$work/plain-b/probe" | sed 's/^/   /'

soak() {  # label, soak options...
    local label=$1
    shift
    local out
    out=$("$tests/hw_soak" --door="$bin/heartwynder" --util="$bin/HW-UTIL" --doors=32 --seconds="$seconds" \
        --kill-percent=30 "$@" 2>&1)
    local rc=$?
    echo "$out" | sed 's/^/   /'
    echo "$label: $(echo "$out" | grep -o '([0-9]* a minute)' | tr -d '()')"
    return $rc
}

step "the soak: 16 doors on each of two mounts, HW-UTIL packing on the third, $seconds s"
soak "shared volume" --dir="$work/a/club" --also-at="$work/b/club" --pack-at="$work/c/club" || fault "the soak on the shared volume"
step "the files, read from the second mount by the file checker"
"$tests/hw_check_files" "$work/b/club" | tail -3 | sed 's/^/   /'
"$tests/hw_check_files" "$work/b/club" >/dev/null || fault "the files read from the second mount"

step "the same soak on the local disk, for the throughput beside it"
ln -s "$work/local" "$work/local-b"
soak "local disk" --dir="$work/local" --also-at="$work/local-b" --pack-at="$work/local-b" || fault "the soak on the local disk"

step "a member pack killed on the third mount, finished by a door started on the second"
cp -a "$work/a/club" "$work/a/killed" && rm -rf "$work/a/killed/soak"
# What the packer says of the pack it saw killed goes to the log.
if "$tests/hw_killed_pack" "$bin/HW-UTIL" NODE0.CFG "$work/c/killed" 2>"$work/log/killed_pack.log"; then
    # The door waits at the log-on's password until its caller's line closes.
    (cd "$work/b/killed" && sleep 2 | "$bin/heartwynder" --line=stdio --headless NODE1.CFG >/dev/null 2>&1)
    left=$(cd "$work/a/killed" && ls REPLACE.JNL USERS.TMP USERIDX.TMP MATCH.TMP 2>/dev/null | tr '\n' ' ')
    if [ -n "$left" ]; then
        echo "   the door on the second mount left the pack unfinished: $left"
        fault "the killed pack"
    elif "$tests/hw_check_files" "$work/a/killed" >/dev/null; then
        echo "   completed by the door: the journal and the pack's new files are gone, and the files agree"
    else
        "$tests/hw_check_files" "$work/a/killed" | tail -3 | sed 's/^/   /'
        fault "the killed pack"
    fi
else
    fault "the killed pack"
fi

echo
if [ ${#failed[@]} = 0 ]; then
    echo "shared_volume: everything held"
    exit 0
fi
echo "shared_volume: did not hold: $(IFS=,; echo "${failed[*]}" | sed 's/,/, /g') (above)"
exit 1
