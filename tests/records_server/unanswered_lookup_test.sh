#!/usr/bin/env bash
# The records tool reading a server whose host name's lookup never answers. The tool runs in a
# network namespace of its own that has only loopback, whose resolver is a local UDP listener
# that reads every query and never replies, so no query can leave this machine. The resolver
# alone would hold the tool for its full timeout (about 10 s); the tool must give up within its
# own lookup limit, naming the host.
# Usage: unanswered_lookup_test.sh QUILLSUM_RECORDS_TOOL
# Exit 77 (skipped) where a network namespace cannot be made (not root, no `ip netns`).
set -uo pipefail

tool=${1:?usage: unanswered_lookup_test.sh QUILLSUM_RECORDS_TOOL}
host=records.quillsum.test
namespace=quillsum-lookup-$$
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

[[ $(id -u) -eq 0 ]] || skip "a network namespace needs root"
command -v ip >/dev/null 2>&1 || skip "the ip command is not installed"
command -v python3 >/dev/null 2>&1 || skip "python3 is not installed"
[[ -x $tool ]] || fail "no records tool at $tool"
if grep -qw "$host" /etc/hosts; then
    fail "$host is in /etc/hosts; the test needs a name only the resolver could answer"
fi

work=$(mktemp -d) || fail "no temporary folder"
listener=
made_namespace=
[[ -d /etc/netns ]] && made_netns_folder= || made_netns_folder=1
cleanup() {
    [[ -n $listener ]] && kill "$listener" 2>/dev/null && wait "$listener" 2>/dev/null
    [[ -n $made_namespace ]] && ip netns delete "$namespace" 2>/dev/null
    rm -rf "/etc/netns/$namespace" "$work"
    [[ -n $made_netns_folder ]] && rmdir /etc/netns 2>/dev/null
    return 0
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

ip netns add "$namespace" 2>"$work/netns.err" || skip "ip netns is unavailable: $(head -n1 "$work/netns.err")"
made_namespace=1
ip -n "$namespace" link set lo up || fail "cannot bring up loopback in the namespace"
mkdir -p "/etc/netns/$namespace" || fail "cannot make /etc/netns/$namespace"
# ip netns exec mounts this over /etc/resolv.conf; glibc's defaults: 5 s a try, 2 tries.
printf 'nameserver 127.0.0.1\n' >"/etc/netns/$namespace/resolv.conf"
ip netns exec "$namespace" true 2>"$work/exec.err" ||
    skip "ip netns exec is unavailable: $(head -n1 "$work/exec.err")"

# The resolver that never answers.
ip netns exec "$namespace" python3 -c '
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
ip netns exec "$namespace" timeout $((bound_ms / 1000 + 1)) getent ahosts "$host" >/dev/null
status=$?
[[ $status -eq 124 ]] ||
    fail "the resolver in the namespace answered (getent exit $status after $(($(now_ms) - start)) ms)"

mkdir -p "$work/home" "$work/data"
start=$(now_ms)
ip netns exec "$namespace" env HOME="$work/home" XDG_DATA_HOME="$work/data" \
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
ip netns exec "$namespace" env HOME="$work/home" XDG_DATA_HOME="$work/data" \
    QUILLSUM_RECORDS="postgresql://quillsum@$host/quillsum_test" \
    "$tool" pupils >"$work/out" 2>"$work/err"
status=$?
echo "quillsum-records pupils, no name server: exit $status: $(cat "$work/err")"
[[ $status -ne 0 ]] || fail "the tool reported success with no name server"
grep -q "its name $host could not be found: ." "$work/err" ||
    fail "the error does not give the resolver's reason"
echo "unanswered_lookup_test: passed"
