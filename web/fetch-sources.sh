#!/usr/bin/env bash
# Fetches the Debian source packages of the libraries the browser build compiles itself (emscripten brings
# OpenGL ES and OpenAL, not these) into a folder of the build tree, with apt and a sources list of its own:
# the system's apt configuration is read for the mirror and left as it is.
#
#   web/fetch-sources.sh DEST          unpacks into DEST/<package>-<version>/; a second run does nothing
set -euo pipefail
dest=${1:?usage: fetch-sources.sh DEST}
packages=(libsdl2 bullet box2d sqlite3 glm libstb cli11)
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
stamp="$dest/.fetched"
if [[ -f $stamp && $(cat "$stamp") == "${packages[*]}" ]]; then exit 0; fi

apt="$dest/apt"
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d" "$apt/preferences.d"
# The same mirrors the system installs from, asked for sources instead of binaries.
: >"$apt/sources.list.d/debian-src.sources"
for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f $f ]] || continue
    sed -n 's/^Types:.*\bdeb\b.*$/Types: deb-src/; p' "$f" >>"$apt/sources.list.d/debian-src.sources"
    echo >>"$apt/sources.list.d/debian-src.sources"
done
if [[ -f /etc/apt/sources.list ]]; then
    sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list >"$apt/sources.list.d/debian-src.list"
fi
opts=(-o "Dir::Etc::sourcelist=/dev/null" -o "Dir::Etc::sourceparts=$apt/sources.list.d"
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "Dir::Etc::preferencesparts=$apt/preferences.d"
    -o "APT::Sandbox::User=root" -qq)
apt-get "${opts[@]}" update
cd "$dest"
for p in "${packages[@]}"; do
    # Unpacked once: a folder named for the package is the sign.
    compgen -G "$p-[0-9]*/" >/dev/null && continue
    apt-get "${opts[@]}" source "$p" >/dev/null
done
rm -f ./*.dsc ./*.tar.* 2>/dev/null || true
echo "${packages[*]}" >"$stamp"
