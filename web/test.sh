#!/usr/bin/env bash
# The browser test: builds the browser version (web/build.sh), installs playwright-core from npm (once) and
# plays the page in Debian's headless Chromium (web/test/web_test.js). The desktop build in build/ draws the
# menu the page is compared with.
#
#   web/test.sh [JOBS]        FB_WEB_MEASURE=1 also prints the sizes and the timing ratios
set -euo pipefail
cd "$(dirname "$0")/.."
web/build.sh "${1:-$(nproc)}"
if [[ ! -d web/test/node_modules/playwright-core ]]; then
    (cd web/test && npm ci --no-audit --no-fund --loglevel=error)
fi
node --test web/test/
