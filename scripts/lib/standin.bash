# The stand-in SQL Server on a free loopback port and a backup.ini that points at it, for the
# scripts that run the programs against it (scripts/standin, scripts/run-console-backups).
# Sourced, not run. Messages start with "$says: ".

says=${says:-standin}

# Ends a process this script started, if it still runs.
stop_process() {
    [[ -n "$1" ]] || return 0
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# standin_start BUILD_DIR FOLDER TLS NAME[:MEGABYTES]...
# Starts the built server with its state in FOLDER/server (TLS: none, login-only or forced; with TLS a
# self-signed certificate is made in FOLDER/tls), waits for its port and prints where it listens.
# Sets standin_pid and standin_port.
standin_start() {
    local build=$1 folder=$2 tls=$3
    shift 3
    local args=(--state "$folder/server" --port 0) database
    for database in "$@"; do
        args+=(--database "$database")
    done
    if [[ "$tls" != none ]]; then
        mkdir -p "$folder/tls"
        openssl req -x509 -nodes -days 30 -subj /CN=sqlstandin -newkey rsa:2048 -sha256 \
            -keyout "$folder/tls/key.pem" -out "$folder/tls/certificate.pem" \
            2>"$folder/tls/openssl.log" || {
            echo "$says: openssl could not make a certificate" >&2
            cat "$folder/tls/openssl.log" >&2
            return 1
        }
        args+=(--tls "$tls" --certificate "$folder/tls/certificate.pem" --key "$folder/tls/key.pem")
    fi
    "$build/tools/sqlstandin/sqlstandin" "${args[@]}" >"$folder/server.out" 2>"$folder/server.log" &
    standin_pid=$!
    for _ in $(seq 100); do
        [[ -s "$folder/server.out" ]] && break
        sleep 0.1
    done
    standin_port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$folder/server.out")
    [[ -n "$standin_port" ]] || {
        echo "$says: the stand-in server did not start" >&2
        cat "$folder/server.log" >&2
        return 1
    }
    local encryption
    case "$tls" in
    login-only) encryption="TLS for the login, the rest in the clear" ;;
    forced) encryption="TLS for the whole session" ;;
    *) encryption="no TLS" ;;
    esac
    echo "$says: stand-in SQL Server listening on 127.0.0.1:$standin_port ($encryption)"
    [[ "$tls" == none ]] || echo "$says: its certificate is self-signed, made for this run in $folder/tls"
}

# standin_backup_ini FOLDER BAKLASTART DATABASES [PLAN_LINE]...
# Writes FOLDER/console/backup.ini in the console's layout, with the restore tool's keys: the
# server just started, login sa without a password, archives below FOLDER/backups, the restore
# tool's back-up file and database files below FOLDER/restore, DATABASES (joined by ",") in its
# list.
standin_backup_ini() {
    local folder=$1 at_start=$2 names=$3 line
    shift 3
    mkdir -p "$folder/console" "$folder/backups" "$folder/restore/data"
    {
        printf 'Server=127.0.0.1,%s\r\nUser=sa\r\nParola=\r\n' "$standin_port"
        printf 'CaleBAK=%s/backups/\r\nCaleBAKNet=%s/network/\r\n' "$folder" "$folder"
        printf 'Net=0\r\nNetOnly=0\r\nBAKLASTART=%s\r\n \r\n \r\n' "$at_start"
        printf '[BKP_Restore]\r\nCaleFisiereBD=%s/restore/data/\r\n' "$folder"
        printf 'CaleFisierBak=%s/restore/backup.bak\r\n' "$folder"
        printf 'DataBases=%s\r\nBackup=0\r\nZip=0\r\n \r\n \r\n[BAZE]\r\n' "$names"
        for line in "$@"; do
            printf '%s\r\n' "$line"
        done
    } >"$folder/console/backup.ini"
}

# The names of NAME[:MEGABYTES] arguments, joined by ",".
standin_names() {
    local names=() database
    for database in "$@"; do
        names+=("${database%%:*}")
    done
    (IFS=,; echo "${names[*]}")
}
