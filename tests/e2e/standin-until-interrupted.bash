#!/usr/bin/env bash
# scripts/standin as an operator uses it: the folder it prints holds a backup.ini that leads the
# service, which reads it through the console's engine, to the stand-in's databases, and Ctrl-C
# stops it and its server.
#   standin-until-interrupted.bash SOURCE_DIR BUILD_DIR
set -euo pipefail
# A process group of its own, as a terminal gives the command it runs, so that it gets SIGINT.
set -m
source_dir=$1
build=$2
out=$(mktemp -d "${TMPDIR:-/tmp}/korvane-standin-test-XXXXXX")
standin=
service=
folder=
finish() {
    [[ -z "$service" ]] || { kill "$service" 2>/dev/null; wait "$service" 2>/dev/null; } || true
    [[ -z "$standin" ]] || { kill -INT -- "-$standin" 2>/dev/null; wait "$standin" 2>/dev/null; } || true
    [[ -z "$folder" ]] || rm -rf "$folder"
    rm -rf "$out"
}
trap finish EXIT
fail() {
    echo "FAILED: $1" >&2
    cat "$out"/*.out >&2
    exit 1
}
waitFor() { # PATTERN FILE
    for _ in $(seq 300); do
        grep -q "$1" "$2" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

"$source_dir/scripts/standin" --build-dir "$build" ONE:1 TWO:1 >"$out/standin.out" 2>&1 &
standin=$!
waitFor "Ctrl-C stops the server" "$out/standin.out" || fail "scripts/standin did not get ready"
folder=$(sed -n 's|^standin: backup.ini for KorvaneConsole and KorvaneRestore in \(.*\)/console$|\1|p' \
    "$out/standin.out")
port=$(sed -n 's/^standin: stand-in SQL Server listening on 127\.0\.0\.1:\([0-9]*\) .*/\1/p' \
    "$out/standin.out")
[[ -f "$folder/console/backup.ini" && -n "$port" ]] || fail "no folder with a backup.ini, or no port"

"$build/service/KorvaneService" --settings "$folder/console/backup.ini" >"$out/service.out" 2>&1 &
service=$!
waitFor "Conectat la 127.0.0.1,$port: 2 baze de date" "$out/service.out" ||
    fail "the service did not connect with that backup.ini"
kill "$service"
wait "$service" || fail "the service did not end well"
service=

kill -INT -- "-$standin"
status=0
wait "$standin" || status=$?
standin=
[[ $status == 0 ]] || fail "scripts/standin ended with $status on Ctrl-C"
grep -q "^standin: stopped" "$out/standin.out" || fail "scripts/standin did not say it stopped"
! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || fail "the server still listens after Ctrl-C"
echo "scripts/standin started, served its backup.ini and stopped on Ctrl-C"
