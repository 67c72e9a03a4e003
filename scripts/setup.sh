# Set-up shared by the scripts beside this file. Source it: it moves to the repository's root.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# The Debian 12 packages that each part needs. The library and the example host:
readonly library_packages=(
    g++ cmake ninja-build pkgconf
    libboost-dev libcli11-dev libeigen3-dev libfmt-dev libisal-dev libjpeg-dev libpng-dev
    libproj-dev libpugixml-dev libtbb-dev libxerces-c-dev zlib1g-dev
)
# minizip reads the archives that the library writes, as a reader that is not our own.
readonly test_packages=(libgmock-dev libgtest-dev libminizip-dev)
readonly benchmark_packages=(libbenchmark-dev)
# The tests read our E57 files back with an independent reader, which runs on Node.js.
readonly e57_reader_packages=(nodejs npm ca-certificates)
readonly e57_reader_folder=tests/support/e57reader

is_debian_12() {
    [[ -r /etc/os-release ]] && (. /etc/os-release && [[ ${ID:-} == debian && ${VERSION_ID:-} == 12 ]])
}

# The packages of the E57 reader, unless Node.js and npm are there already, however they came.
e57_reader_packages_needed() {
    command -v node >/dev/null && command -v npm >/dev/null || echo "${e57_reader_packages[@]}"
}

# Installs those of the given Debian packages that are missing, in one go. Without root or sudo, or on another system,
# it can only name them.
require_packages() {
    if ! is_debian_12; then
        echo "This is not Debian 12, so nothing is installed. Needed are the equivalents of: $*" >&2
        return
    fi

    local package missing=() as_root=()
    for package in "$@"; do
        [[ $(dpkg-query -W -f '${db:Status-Status}\n' "$package" 2>/dev/null) =~ (^|$'\n')installed ]] ||
            missing+=("$package")
    done
    ((${#missing[@]} > 0)) || return 0

    if ((EUID != 0)); then
        if ! command -v sudo >/dev/null; then
            echo "Some packages are missing. Install them as root, then run this again:" >&2
            echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
            exit 1
        fi
        as_root=(sudo)
    fi
    echo "Installing ${missing[*]}" >&2
    "${as_root[@]}" apt-get update -qq >&2
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# Fetches the E57 reader from npm, as its lock file pins it, unless it is there already.
require_e57_reader() {
    [[ $e57_reader_folder/node_modules/.package-lock.json -nt $e57_reader_folder/package-lock.json ]] && return

    local log
    log=$(mktemp)
    if npm ci --prefix "$e57_reader_folder" --ignore-scripts --no-audit --no-fund >"$log" 2>&1; then
        rm -f "$log"
        return
    fi
    head -n 4 "$log" | sed 's/^/  /' >&2
    echo "npm could not fetch web-e57, the E57 reader of the tests, from $(npm config get registry) (all it said is in" \
        "$log). Offline or behind a proxy, set https_proxy=URL (and NODE_EXTRA_CA_CERTS=FILE if the proxy's" \
        "certificate is not trusted) or npm_config_registry=URL for a mirror, or copy a node_modules folder holding" \
        "web-e57 1.2.0 into $e57_reader_folder/." >&2
    exit 1
}

# configure PRESET [tests] [benchmarks]: configures the build folder when it is not, or when it lacks a part asked for.
# A part that is configured already stays, so that scripts/run after scripts/test does not configure again.
configure() {
    local preset=$1
    shift
    local cache=build/$preset/CMakeCache.txt options=() stale=false part value
    [[ -f build/$preset/build.ninja ]] || stale=true
    for part in TESTS BENCHMARKS; do
        value=$(sed -n "s/^NBEXPORT_BUILD_$part:BOOL=//p" "$cache" 2>/dev/null || true)
        if [[ " $* " == *" ${part,,} "* && $value != ON ]]; then
            value=ON
            stale=true
        fi
        options+=("-DNBEXPORT_BUILD_$part=${value:-OFF}")
    done

    if [[ ${CI:-} == true ]]; then
        cmake --preset "$preset" --log-level=WARNING -DNBEXPORT_WARNINGS_AS_ERRORS=ON "${options[@]}" >&2
    elif $stale; then
        cmake --preset "$preset" --log-level=WARNING "${options[@]}" >&2
    fi
    configured_presets+=("$preset")
}
configured_presets=()

# build PRESET [TARGET...]: configures the folder first unless `configure` did. All output goes to standard error, which
# keeps standard output for what is then run.
build() {
    local preset=$1
    shift
    if [[ " ${configured_presets[*]} " != *" $preset "* ]]; then
        require_packages "${library_packages[@]}"
        configure "$preset"
    fi
    cmake --build --preset "$preset" --target "${@:-all}" >&2
}
