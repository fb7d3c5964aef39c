#!/usr/bin/env bash
# `make run` with a CMake and a package manager that only talk: what they say while the build is prepared goes to
# standard error, so that standard output holds the workbook's output alone, the first time as any other.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin" "$scratch/scripts"
ln -s "$root/scripts/install-packages" "$scratch/scripts/install-packages"
tool() {
    printf '#!/usr/bin/env bash\n%s\n' "$2" >"$scratch/bin/$1"
    chmod +x "$scratch/bin/$1"
}
tool dpkg-query 'exit 1'
tool sudo 'exec "$@"'
tool apt-get 'echo "Reading package lists..."'
tool cmake '
if [[ $1 == --preset ]]; then
    echo "-- Configuring done"
    mkdir -p build/release && touch build/release/build.ninja
else
    echo "[1/1] Linking CXX executable bin/dravik-host"
    mkdir -p build/release/bin
    printf "#!/usr/bin/env bash\necho \"calculated \$1\"\n" >build/release/bin/dravik-host
    chmod +x build/release/bin/dravik-host
fi'

for run in first second; do
    output=$(cd "$scratch" && PATH=$scratch/bin:$PATH make --no-print-directory -f "$root/Makefile" run BOOK=my.book 2>/dev/null)
    if [[ $output != "calculated my.book" ]]; then
        echo "make_run_test: the $run run wrote on standard output:" >&2
        echo "$output" >&2
        exit 1
    fi
done
