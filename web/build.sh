#!/usr/bin/env bash
# Builds the browser version into build-web/ (fidgetbox.html, .js, .wasm, .data) with Debian's emscripten.
# The libraries come from Debian's source packages, fetched into build-web/debian-sources/ on the first run.
# A desktop build's card pictures (build/cards/) are packed in when they are there.
#
#   web/build.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
if [[ ! -f build-web/CMakeCache.txt ]]; then
    emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release >build-web.configure.log 2>&1 ||
        { tail -30 build-web.configure.log; exit 1; }
    rm -f build-web.configure.log
fi
cmake --build build-web -j"$jobs"
