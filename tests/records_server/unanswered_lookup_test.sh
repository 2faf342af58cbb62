#!/usr/bin/env bash
# The records tool reading a server whose host name's lookup never answers. The test runs in
# network and mount namespaces of its own (unshare), with only loopback, and its resolver is a
# local UDP listener that reads every query and never replies, so no query can leave this
# machine. The private resolv.conf is bind-mounted inside the private mount namespace only: the
# machine's /etc and network settings are never touched, and everything ends with the test,
# also when it fails half way. The resolver alone would hold the tool for its full timeout
# (about 10 s); the tool must give up within its own lookup limit, naming the host.
# Usage: unanswered_lookup_test.sh QUILLSUM_RECORDS_TOOL
# Exit 77 (skipped) where the namespaces cannot be made (not root, no unshare).
set -uo pipefail

tool=${1:?usage: unanswered_lookup_test.sh QUILLSUM_RECORDS_TOOL}
host=records.quillsum.test
# A generous bound: the tool's limit is 3 s, the resolver's own wait about 10 s.
bound_ms=7000

skip() {
    echo "unanswered_lookup_test: skipped: $1"
    exit 77
}
fail() {
    echo "unanswered_lookup_test: FAILED: $1" >&2
    exit 1
}

if [[ ${QUILLSUM_LOOKUP_INSIDE:-} != 1 ]]; then
    [[ $(id -u) -eq 0 ]] || skip "network namespaces need root"
    command -v unshare >/dev/null 2>&1 || skip "the unshare command is not installed"
    command -v ip >/dev/null 2>&1 || skip "the ip command is not installed"
    command -v python3 >/dev/null 2>&1 || skip "python3 is not installed"
    [[ -x $tool ]] || fail "no records tool at $tool"
    [[ -e /etc/resolv.conf ]] || skip "there is no /etc/resolv.conf to stand in for"
    if grep -qw "$host" /etc/hosts; then
        fail "$host is in /etc/hosts; the test needs a name only the resolver could answer"
    fi
    why=$(unshare --net --mount --propagation private true 2>&1) ||
        skip "private namespaces are unavailable: $why"
    QUILLSUM_LOOKUP_INSIDE=1 exec unshare --net --mount --propagation private bash "$0" "$@"
fi

work=$(mktemp -d) || fail "no temporary folder"
listener=
cleanup() {
    [[ -n $listener ]] && kill "$listener" 2>/dev/null && wait "$listener" 2>/dev/null
    rm -rf "$work"
    return 0
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

ip link set lo up || fail "cannot bring up loopback in the namespace"
# glibc's defaults: 5 s a try, 2 tries. Seen only inside this mount namespace.
printf 'nameserver 127.0.0.1\n' >"$work/resolv.conf"
mount --bind "$work/resolv.conf" /etc/resolv.conf || fail "cannot put the private resolv.conf in place"

# The resolver that never answers.
python3 -c '
import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 53))
open(sys.argv[1], "w").close()
while True:
    s.recvfrom(4096)
' "$work/listening" &
listener=$!
for _ in $(seq 50); do
    [[ -e $work/listening ]] && break
    kill -0 "$listener" 2>/dev/null || fail "the silent resolver could not start"
    sleep 0.1
done
[[ -e $work/listening ]] || fail "the silent resolver did not start"

now_ms() { date +%s%3N; }

# The fixture holds a lookup past the bound: without its own limit the tool would exceed it too.
start=$(now_ms)
timeout $((bound_ms / 1000 + 1)) getent ahosts "$host" >/dev/null
status=$?
[[ $status -eq 124 ]] ||
    fail "the resolver in the namespace answered (getent exit $status after $(($(now_ms) - start)) ms)"

mkdir -p "$work/home" "$work/data"
start=$(now_ms)
env HOME="$work/home" XDG_DATA_HOME="$work/data" \
    QUILLSUM_RECORDS="postgresql://quillsum@$host/quillsum_test" \
    "$tool" pupils >"$work/out" 2>"$work/err"
status=$?
elapsed=$(($(now_ms) - start))
echo "quillsum-records pupils: exit $status after $elapsed ms: $(cat "$work/err")"

[[ $status -ne 0 ]] || fail "the tool reported success for a server it could not find"
((elapsed < bound_ms)) || fail "the tool waited $elapsed ms, not within its lookup limit"
[[ $(wc -l <"$work/err") -eq 1 ]] || fail "the tool's error is not one line"
grep -q "$host" "$work/err" || fail "the error does not name the host"
grep -q "could not be found" "$work/err" || fail "the error does not say the host was not found"
[[ ! -s $work/out ]] || fail "the tool printed pupils for a server it could not find"

# With no name server listening at all the resolver fails at once, and so does the tool, with
# the resolver's reason.
kill "$listener" && wait "$listener" 2>/dev/null
listener=
env HOME="$work/home" XDG_DATA_HOME="$work/data" \
    QUILLSUM_RECORDS="postgresql://quillsum@$host/quillsum_test" \
    "$tool" pupils >"$work/out" 2>"$work/err"
status=$?
echo "quillsum-records pupils, no name server: exit $status: $(cat "$work/err")"
[[ $status -ne 0 ]] || fail "the tool reported success with no name server"
grep -q "its name $host could not be found: ." "$work/err" ||
    fail "the error does not give the resolver's reason"
echo "unanswered_lookup_test: passed"
