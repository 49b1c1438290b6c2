// Assembles the embedded resources tree: the pages with their element modules bundled
// for the window's Chromium 102, the icon font, the house faces and the icons.
//
//   node build.mjs <source resources folder> <output folder>
//
// The output folder is replaced as a whole, so a file removed from the sources never
// lingers in the embedded tree.
import * as esbuild from 'esbuild';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const modules = path.join(here, 'node_modules');

function fail(text) {
  console.error(`build.mjs: ${text}`);
  process.exit(1);
}

const [sourceArg, outArg] = process.argv.slice(2);
if (!sourceArg || !outArg) fail('usage: node build.mjs <resources folder> <output folder>');
const source = path.resolve(sourceArg);
const out = path.resolve(outArg);
if (!fs.existsSync(path.join(modules, '@polymer', 'polymer'))) {
  fail(`the pages' libraries are missing: run "npm ci" in ${here}`);
}

// The element modules that my-app loads by name at run time stay entry points of their own;
// what they share lands in chunks that every entry imports, so Polymer is loaded once.
const entryPoints = ['my-app', 'my-view1', 'my-view404'].map(
  (name) => path.join(source, 'app', 'src', `${name}.js`));

// The date picker's usage-statistics collector reports to its maker; the package's own
// opt-out file is used whatever the package's install script left in place.
const usageStatisticsOptOut = {
  name: 'usage-statistics-opt-out',
  setup(build) {
    build.onResolve({ filter: /^@vaadin\/vaadin-usage-statistics(\/vaadin-usage-statistics(\.js)?)?$/ },
      () => ({ path: path.join(modules, '@vaadin', 'vaadin-usage-statistics',
        'vaadin-usage-statistics-optout.js') }));
  },
};

function copyFile(from, to) {
  fs.mkdirSync(path.dirname(to), { recursive: true });
  fs.copyFileSync(from, to);
}

function copyTree(from, to, skip = () => false) {
  for (const entry of fs.readdirSync(from, { withFileTypes: true })) {
    const src = path.join(from, entry.name);
    const dst = path.join(to, entry.name);
    if (skip(src, entry)) continue;
    if (entry.isDirectory()) copyTree(src, dst, skip);
    else if (entry.isFile()) copyFile(src, dst);
  }
}

const staging = `${out}.new`;
fs.rmSync(staging, { recursive: true, force: true });
fs.mkdirSync(staging, { recursive: true });

const result = await esbuild.build({
  entryPoints,
  outdir: path.join(staging, 'app', 'src'),
  bundle: true,
  splitting: true,
  format: 'esm',
  target: 'chrome102',
  minify: true,
  legalComments: 'linked',
  chunkNames: 'chunks/[name]-[hash]',
  logLevel: 'warning',
  nodePaths: [modules],
  plugins: [usageStatisticsOptOut],
}).catch(() => null);
if (!result) fail('bundling the element modules failed');

// Everything under app/ except the element sources, which live on only as bundles.
copyTree(path.join(source, 'app'), path.join(staging, 'app'),
  (src) => src === path.join(source, 'app', 'src'));

const fa = path.join(modules, 'font-awesome');
const faOut = path.join(staging, 'app', 'static', 'lib', 'font-awesome-4.7.0');
copyFile(path.join(fa, 'css', 'font-awesome.min.css'), path.join(faOut, 'css', 'font-awesome.min.css'));
copyTree(path.join(fa, 'fonts'), path.join(faOut, 'fonts'));
copyFile(path.join(fa, 'README.md'), path.join(faOut, 'README.md'));

// The house faces under the names the stylesheet declares, each with its licence.
const faces = [
  { family: 'VelstrandSansHeading', cut: 'Bold', pkg: 'archivo', file: 'archivo-latin-700-normal' },
  { family: 'VelstrandSansText', cut: 'Regular', pkg: 'ibm-plex-sans', file: 'ibm-plex-sans-latin-400-normal' },
];
for (const face of faces) {
  const dir = path.join(modules, '@fontsource', face.pkg);
  for (const ext of ['woff2', 'woff']) {
    copyFile(path.join(dir, 'files', `${face.file}.${ext}`),
      path.join(staging, 'app', 'styles', `${face.family}-${face.cut}.${ext}`));
  }
  copyFile(path.join(dir, 'LICENSE'), path.join(staging, 'app', 'styles', `${face.family}-LICENSE.txt`));
}

for (const icon of ['icon.png', 'icon.icns', 'icon.ico']) {
  copyFile(path.join(source, icon), path.join(staging, icon));
}

fs.rmSync(out, { recursive: true, force: true });
fs.renameSync(staging, out);
