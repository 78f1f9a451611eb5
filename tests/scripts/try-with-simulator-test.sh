#!/usr/bin/env bash
# scripts/try-with-simulator, two runs at once against stand-ins for kelvane and yaroze-sim: in
# whatever order they end, and when one is killed, the user's ports.dat comes back byte for byte,
# and while any run lives COMM 1 is the simulator of a live one. Needs no build.
#   tests/scripts/try-with-simulator-test.sh
set -uo pipefail # no -e: a failed check is counted, the others still run

here=$(cd "$(dirname "$0")" && pwd)
script=$here/../../scripts/try-with-simulator
tmp=$(mktemp -d "${TMPDIR:-/tmp}/try-with-simulator-test.XXXXXX")
export TMPDIR=$tmp # the runs make their own folders here too
build=$tmp/build
bin=$build/bin
ports=$bin/ports.dat
stubs=$tmp/stubs
export KELVANE_TEST_STUBS=$stubs
mkdir -p "$bin" "$stubs"

declare -A script_pid=()
passed=0
failed=0

# --- the stand-ins -------------------------------------------------------------------------------

# Each writes what the test needs to know under $KELVANE_TEST_STUBS, named after the run that
# started it ($KELVANE_TEST_RUN). Files are written whole, then moved in place.
cat >"$bin/yaroze-sim" <<'EOF'
#!/usr/bin/env bash
# Makes the link like yaroze-sim, then stays up until stopped (at most 60 s).
link= rate=
while [ $# -gt 0 ]; do
    case $1 in
    --link) link=$2; shift 2 ;;
    --rate) rate=$2; shift 2 ;;
    *) shift ;;
    esac
done
ln -s /dev/null "$link"
out=$KELVANE_TEST_STUBS/sim.$KELVANE_TEST_RUN
printf '%s\n%s\n' "$link" "$rate" >"$out.args.new" && mv "$out.args.new" "$out.args"
echo $$ >"$out.pid.new" && mv "$out.pid.new" "$out.pid"
exec sleep 60
EOF

cat >"$bin/kelvane" <<'EOF'
#!/usr/bin/env bash
# Notes the ports.dat it started with, then stays open until the test closes it (at most 20 s).
out=$KELVANE_TEST_STUBS/kelvane.$KELVANE_TEST_RUN
cp "$(dirname "$0")/ports.dat" "$out.ports" 2>/dev/null || :
echo $$ >"$out.pid.new" && mv "$out.pid.new" "$out.pid"
for _ in $(seq 200); do
    [ -e "$KELVANE_TEST_STUBS/close.$KELVANE_TEST_RUN" ] && exit 0
    sleep 0.1
done
exit 3
EOF
chmod +x "$bin/yaroze-sim" "$bin/kelvane"

# "Baud Rate" index 6, 115200 bit/s, where the script reads it in defs.dat.
{ head -c 12 /dev/zero; printf '\006\000\000\000\000\000\000\000'; } >"$bin/defs.dat"

# --- helpers -------------------------------------------------------------------------------------

check() { # what, command...
    local what=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: $what" >&2
        return 1
    fi
}

# The rest of the checks mean nothing without this one.
require() { # what, command...
    check "$@" && return 0
    echo "$passed passed, $failed failed"
    exit 1
}

# A process that has not ended (a zombie has).
running() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    [ "${stat%% *}" != Z ]
}

wait_for_file() { # file: up to 10 s
    local _
    for _ in $(seq 100); do
        [ -e "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

start_run() { # name
    KELVANE_TEST_RUN=$1 bash "$script" "$build" >"$tmp/run.$1.out" 2>&1 </dev/null &
    script_pid[$1]=$!
}

# The run's IDE has started, so its COMM 1 is set.
is_up() { wait_for_file "$stubs/kelvane.$1.pid"; }

# Closes the run's IDE and waits (up to 10 s) for the script to end: its exit status.
end_run() { # name
    local pid=${script_pid[$1]:-} _
    [ -n "$pid" ] || return 1
    touch "$stubs/close.$1"
    for _ in $(seq 100); do
        running "$pid" || break
        sleep 0.1
    done
    if running "$pid"; then
        echo "run $1 did not end" >&2
        kill -9 "$pid"
    fi
    wait "$pid"
    local status=$?
    unset "script_pid[$1]"
    return "$status"
}

# Kills the run and its simulator the hard way, so that neither tidies up.
kill_run() { # name
    local pid=${script_pid[$1]:-} sim _
    sim=$(cat "$stubs/sim.$1.pid" 2>/dev/null)
    if [ -n "$pid" ]; then
        kill -9 "$pid"
        wait "$pid" 2>/dev/null
        unset "script_pid[$1]"
    fi
    if [ -n "$sim" ]; then kill -9 "$sim"; fi
    touch "$stubs/close.$1" # its IDE, left behind, goes too
    for _ in $(seq 100); do
        running "$sim" || break
        sleep 0.1
    done
}

device_of() { sed -n 1p "$stubs/sim.$1.args"; }
sim_alive() { [ -f "$stubs/sim.$1.pid" ] && running "$(cat "$stubs/sim.$1.pid")"; }
comm1() { head -n 1 "$ports" | tr -d '\r'; }

# COMM 1 is the device of one of the named runs, and that run's simulator is up.
comm1_is_live() { # names...
    local name line
    line=$(comm1)
    for name in "$@"; do
        if [ "$line" = "$(device_of "$name")" ] && [ -L "$line" ] && sim_alive "$name"; then
            return 0
        fi
    done
    echo "  COMM 1 is '$line'" >&2
    return 1
}

comm2to4_are_users() { diff <(tr -d '\r' <"$tmp/original" | sed -n '2,4p') <(sed -n '2,4p' "$ports"); }
ide_started_on_own_device() { [ "$(head -n 1 "$stubs/kelvane.$1.ports")" = "$(device_of "$1")" ]; }
same_as_original() {
    cmp "$tmp/original" "$ports" &&
        [ "$(stat -c '%a %Y' "$ports")" = "$(stat -c '%a %Y' "$tmp/original")" ]
}
nothing_left_behind() {
    local file left=
    for file in "$bin"/.kelvane-sim/* "$bin"/.kelvane-sim/.[!.]*; do
        if [ -e "$file" ] && [ "${file##*/}" != lock ]; then left+=" ${file##*/}"; fi
    done
    [ -z "$left" ] || { echo "  left in .kelvane-sim:$left" >&2; return 1; }
}

# A fresh scene: the user's own ports.dat (or none), no runs.
users_ports() {
    rm -f "$stubs"/*
    printf '%s\r\n' /dev/serial/by-id/usb-Users-Own-Cable-if00 /dev/ttyUSB1 /dev/ttyS4 /dev/ttyS5 >"$ports"
    chmod 640 "$ports"
    touch -d '2001-02-03 04:05:06' "$ports"
    cp -p "$ports" "$tmp/original"
}
no_ports() {
    rm -f "$stubs"/* "$ports"
}

cleanup() {
    local name pid
    for name in "${!script_pid[@]}"; do
        kill -9 "${script_pid[$name]}" 2>/dev/null
        wait "${script_pid[$name]}" 2>/dev/null
    done
    for pid in "$stubs"/*.pid; do
        [ -f "$pid" ] || continue
        pid=$(cat "$pid")
        if running "$pid"; then kill -9 "$pid" 2>/dev/null; fi
    done
    rm -rf "$tmp"
}
trap cleanup EXIT

# --- the cases -----------------------------------------------------------------------------------

echo "== A ends, then B"
users_ports
start_run A
require "A starts" is_up A
start_run B
require "B starts" is_up B
check "A's IDE started with COMM 1 on A's simulator" ide_started_on_own_device A
check "B's IDE started with COMM 1 on B's simulator" ide_started_on_own_device B
check "both live: COMM 1 is a live simulator" comm1_is_live A B
check "both live: COMM 2 to 4 are the user's" comm2to4_are_users
check "the simulator runs at the stored speed" [ "$(sed -n 2p "$stubs/sim.A.args")" = 115200 ]
check "A ends well" end_run A
check "A ended: COMM 1 is B's simulator" comm1_is_live B
check "B ends well" end_run B
check "both ended: the user's ports.dat as it was" same_as_original
check "both ended: nothing left behind" nothing_left_behind
check "the script's help was printed" grep -q "A simulated Net Yaroze is running at 115200 bit/s." "$tmp/run.A.out"

echo "== B ends, then A"
users_ports
start_run A
require "A starts" is_up A
start_run B
require "B starts" is_up B
check "both live: COMM 1 is a live simulator" comm1_is_live A B
check "B ends well" end_run B
check "B ended: COMM 1 is A's simulator" comm1_is_live A
check "B ended: COMM 2 to 4 are the user's" comm2to4_are_users
check "A ends well" end_run A
check "both ended: the user's ports.dat as it was" same_as_original
check "both ended: nothing left behind" nothing_left_behind

echo "== no ports.dat, both started at once"
no_ports
start_run A
start_run B
require "A starts" is_up A
require "B starts" is_up B
check "both live: COMM 1 is a live simulator" comm1_is_live A B
check "A ends well" end_run A
check "A ended: COMM 1 is B's simulator" comm1_is_live B
check "B ends well" end_run B
check "both ended: no ports.dat" [ ! -e "$ports" ]
check "both ended: nothing left behind" nothing_left_behind

echo "== A killed, then B alone"
users_ports
start_run A
require "A starts" is_up A
kill_run A
check "A killed: its ports.dat is left" [ "$(comm1)" = "$(device_of A)" ]
start_run B
require "B starts" is_up B
check "B live: COMM 1 is B's simulator" comm1_is_live B
check "B live: COMM 2 to 4 are the user's" comm2to4_are_users
check "B ends well" end_run B
check "B ended: the user's ports.dat as it was" same_as_original
check "B ended: nothing left behind" nothing_left_behind

echo "== A killed while B lives"
users_ports
start_run A
require "A starts" is_up A
start_run B
require "B starts" is_up B
kill_run A
check "A killed: COMM 1 is B's simulator" comm1_is_live B
check "B ends well" end_run B
check "B ended: the user's ports.dat as it was" same_as_original
check "B ended: nothing left behind" nothing_left_behind

echo "== no ports.dat, A killed, then B alone"
no_ports
start_run A
require "A starts" is_up A
kill_run A
start_run B
require "B starts" is_up B
check "B live: COMM 1 is B's simulator" comm1_is_live B
check "B ends well" end_run B
check "B ended: no ports.dat" [ ! -e "$ports" ]
check "B ended: nothing left behind" nothing_left_behind

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
