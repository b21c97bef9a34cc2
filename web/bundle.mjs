// Bundles the page into build/web/site/: the worker (with the WebAssembly
// module and the zip writer) as text inside app.js, so that the page is
// classic scripts only and works opened straight from disk, where browsers
// load neither module scripts nor worker files.
import * as esbuild from 'esbuild';
import { copyFileSync, mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [wasmDir, site] = process.argv.slice(2).map((p) => resolve(p));
const common = {
  bundle: true,
  minify: true,
  legalComments: 'eof',
  target: 'chrome100',
  alias: { 'mecforge-wasm': wasmDir },
  logLevel: 'warning',
};

const worker = await esbuild.build({
  ...common,
  entryPoints: [join(here, 'src/worker.js')],
  format: 'iife',
  loader: { '.wasm': 'binary' },
  write: false,
});
await esbuild.build({
  ...common,
  entryPoints: [join(here, 'src/main.js')],
  format: 'iife',
  outfile: join(site, 'app.js'),
  plugins: [{
    name: 'worker-text',
    setup(build) {
      build.onResolve({ filter: /\/worker\.js$/ }, (a) => ({ path: resolve(a.resolveDir, a.path), namespace: 'worker' }));
      build.onLoad({ filter: /.*/, namespace: 'worker' }, () => ({ contents: worker.outputFiles[0].text, loader: 'text' }));
    },
  }],
});
mkdirSync(site, { recursive: true });
for (const f of ['index.html', 'style.css', 'favicon.svg']) copyFileSync(join(here, f), join(site, f));
// The licence of the library that app.js carries.
copyFileSync(join(here, 'node_modules/fflate/LICENSE'), join(site, 'LICENSE.fflate.txt'));
