#!/usr/bin/env bash
# Builds mecforge for the browser and for Node with Debian's emscripten, and
# tests both against the native build. Called by ./dev web.
#   build/web/site/              the page: index.html, style.css, app.js
#   build/web/node/mecforge.js   the same core as a command under Node
set -euo pipefail
cd "$(dirname "$0")/.."

. tools/need.sh

need --lean cmake g++ make libgtest-dev emscripten nodejs chromium
# Some builds of nodejs bring npm along and refuse Debian's package.
command -v npm >/dev/null || need --lean npm
# Debian's emscripten finds its acorn module only here.
export NODE_PATH=/usr/share/nodejs

# The page's libraries, as package-lock.json pins them.
if [ ! -d web/node_modules ] || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
	echo "installing the page's libraries"
	(cd web && npm ci --no-audit --no-fund --loglevel=error)
fi

echo "building the WebAssembly module and the page"
mkdir -p build/web
if ! emcmake cmake -S . -B build/web/wasm -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	-DMECFORGE_WERROR=ON >build/web/configure.log 2>&1; then
	cat build/web/configure.log >&2
	exit 1
fi
cmake --build build/web/wasm --target mecforge mecforge_web >/dev/null
mkdir -p build/web/node
cp build/web/wasm/mecforge.js build/web/node/mecforge.js
rm -rf build/web/site
node web/bundle.mjs build/web/wasm build/web/site

# The native builds to compare with, the Node runs and the designs' maker.
cmake --preset ci >/dev/null
cmake --build --preset ci --target mecforge mecinfo mecforge_node_tests make_designs >/dev/null

echo "testing the Node command"
MECFORGE_NODE="$PWD/build/web/node/mecforge.js" build/ci/tests/mecforge_node_tests --gtest_brief=1

echo "testing the page in headless Chromium"
node web/test/browser_test.mjs build/web/site build/ci/mecforge build/ci/mecinfo build/ci/make_designs \
	examples "$MECFORGE_CORPUS_DIR" build/web/screenshot.png
