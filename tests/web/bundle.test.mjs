// The assembled resources tree that the program embeds: every address of the home page and
// of the stylesheets resolves inside it, and the bundles make no request of their own.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

const tree = process.env.SORVANI_RESOURCES_DIR;

function filesUnder(folder) {
  return fs.readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const file = path.join(folder, entry.name);
    return entry.isDirectory() ? filesUnder(file) : [file];
  });
}

describe('the assembled resources', { skip: tree ? false : 'SORVANI_RESOURCES_DIR is not set' }, () => {
  const app = path.join(tree || '', 'app');

  test('the home page\'s stylesheets, scripts and images are there', () => {
    const html = fs.readFileSync(path.join(app, 'index.html'), 'utf8');
    const addresses = [...html.matchAll(/(?:href|src)="([^"]+)"/g)].map((m) => m[1]);
    assert.ok(addresses.length >= 11, addresses.join(' '));
    for (const address of [...addresses, 'images/logomorvik.png']) {
      assert.ok(fs.existsSync(path.join(app, address)), address);
    }
    for (const icon of ['icon.png', 'icon.icns', 'icon.ico']) assert.ok(fs.existsSync(path.join(tree, icon)), icon);
  });

  test('the faces and icon-font files that the stylesheets name are there, with licences', () => {
    const sheets = [
      path.join(app, 'styles', 'stylesheet.css'),
      path.join(app, 'static', 'lib', 'font-awesome-4.7.0', 'css', 'font-awesome.min.css'),
    ];
    for (const sheet of sheets) {
      const css = fs.readFileSync(sheet, 'utf8');
      for (const [, address] of css.matchAll(/url\(['"]?([^'")?#]+)[^)]*\)/g)) {
        assert.ok(fs.existsSync(path.join(path.dirname(sheet), address)), `${path.basename(sheet)}: ${address}`);
      }
    }
    for (const face of ['VelstrandSansHeading', 'VelstrandSansText']) {
      assert.match(fs.readFileSync(path.join(app, 'styles', `${face}-LICENSE.txt`), 'utf8'), /SIL Open Font License/);
    }
  });

  test('the element modules load the views by name and hold no usage-statistics collector', () => {
    const src = path.join(app, 'src');
    for (const view of ['my-app.js', 'my-view1.js', 'my-view404.js']) assert.ok(fs.existsSync(path.join(src, view)), view);
    for (const file of filesUnder(src).filter((f) => f.endsWith('.js'))) {
      const code = fs.readFileSync(file, 'utf8');
      assert.doesNotMatch(code, /tools\.vaadin\.com|usage-statistics-collect/, file);
    }
  });
});
