# Set-up shared by the scripts beside this file. Source it: it moves to the repository's root.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

readonly library_packages=(
    g++ cmake ninja-build pkgconf
    libboost-dev libcli11-dev libeigen3-dev libfmt-dev libisal-dev libjpeg-dev libminizip-dev libpng-dev
    libproj-dev libpugixml-dev libtbb-dev libxerces-c-dev zlib1g-dev
    libbenchmark-dev libgmock-dev libgtest-dev
)

is_debian_12() {
    [[ -r /etc/os-release ]] && (. /etc/os-release && [[ ${ID:-} == debian && ${VERSION_ID:-} == 12 ]])
}

# Installs those of the given Debian packages that are missing. On another system it can only name them.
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
        command -v sudo >/dev/null || { echo "Please install as root: ${missing[*]}" >&2; exit 1; }
        as_root=(sudo)
    fi
    echo "Installing ${missing[*]}" >&2
    "${as_root[@]}" apt-get update -qq >&2
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# The tests read our E57 files back with an independent reader, which runs on Node.js.
require_e57_reader() {
    local folder=tests/support/e57reader
    command -v node >/dev/null && command -v npm >/dev/null || require_packages nodejs npm ca-certificates
    [[ $folder/node_modules/.package-lock.json -nt $folder/package-lock.json ]] ||
        npm ci --prefix "$folder" --ignore-scripts --no-audit --no-fund >&2
}

# build PRESET [TARGET...]: all output goes to standard error, which keeps standard output for what is then run.
build() {
    local preset=$1
    shift
    require_packages "${library_packages[@]}"
    if [[ ${CI:-} == true ]]; then
        cmake --preset "$preset" --log-level=WARNING -DNBEXPORT_WARNINGS_AS_ERRORS=ON >&2
    elif [[ ! -f build/$preset/build.ninja ]]; then
        cmake --preset "$preset" --log-level=WARNING >&2
    fi
    cmake --build --preset "$preset" --target "${@:-all}" >&2
}
