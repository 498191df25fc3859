#!/usr/bin/env bash
# Installs whatever this project needs that the machine lacks. Safe to run again:
# when everything is present it only checks and returns.
set -euo pipefail
cd "$(dirname "$0")/.."

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Debian packages: the toolchain here, each area's needs in scripts/packages/*.txt.
wanted=(build-essential cmake g++ make pkg-config git python3 libgtest-dev libgmock-dev
        libbenchmark-dev clang-format)
for list in scripts/packages/*.txt; do
    [ -f "$list" ] || continue
    while read -r pkg _; do
        case "$pkg" in ''|'#'*) continue ;; esac
        wanted+=("$pkg")
    done < "$list"
done
command -v node >/dev/null 2>&1 || wanted+=(nodejs npm)

missing=()
for pkg in $(printf '%s\n' "${wanted[@]}" | sort -u); do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm packages of the shell's bundler and of the test suites, pinned by their lock files.
for lock in shell/package-lock.json tests/*/package-lock.json bench/package-lock.json; do
    [ -f "$lock" ] || continue
    dir=$(dirname "$lock")
    if [ ! -d "$dir/node_modules" ] || [ "$lock" -nt "$dir/node_modules/.package-lock.json" ]; then
        echo "setup: npm ci in $dir"
        (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
    fi
done
