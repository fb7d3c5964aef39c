#!/usr/bin/env bash
# scripts/with-wine against a Wine that only notes its calls: a prefix that the user names is the one that the command
# runs in, set up once, as the build's own is, with the null graphics driver.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
for tool in wine wineserver; do
    printf '#!/usr/bin/env bash\necho "%s $WINEPREFIX $*" >>"%s/calls"\n' "$tool" "$scratch" >"$scratch/bin/$tool"
    chmod +x "$scratch/bin/$tool"
done
fail() {
    echo "with_wine_test: $1" >&2
    exit 1
}

for run in 1 2; do
    output=$(PATH=$scratch/bin:$PATH WINEPREFIX=$scratch/mine "$root/scripts/with-wine" sh -c 'echo "$WINEPREFIX"' 2>/dev/null)
    [[ $output == "$scratch/mine" ]] || fail "run $run ran in '$output', not in $scratch/mine"
done
setup="wine $scratch/mine reg add HKCU\\Software\\Wine\\Drivers /v Graphics /d null /f"
[[ $(grep -cxF "$setup" "$scratch/calls") == 1 ]] || fail "the prefix was not set up once: $(cat "$scratch/calls")"
if grep -v "^[a-z]* $scratch/mine " "$scratch/calls"; then fail "Wine ran in another prefix"; fi
