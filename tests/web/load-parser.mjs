// Loads the schema reader, a classic page script, the way the page does: its classes and
// functions become globals of this realm.
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const appDir = path.resolve(here, '..', '..', 'resources', 'app');
const parserFile = path.join(appDir, 'static', 'js', 'parser.js');

let loaded = null;

export function loadParser() {
  if (!loaded) {
    vm.runInThisContext(fs.readFileSync(parserFile, 'utf8'), { filename: parserFile });
    loaded = vm.runInThisContext(
      '({ SchemeParser, Scheme, ComplexType, ElementType, SimpleType, parseMessagev22 })');
  }
  return loaded;
}

export function form(name) {
  return JSON.parse(fs.readFileSync(path.join(here, 'fixtures', name), 'utf8'));
}

/* The reader of the fixture message: the iwmo 301 form over its basis schema. */
export function fixtureReader() {
  return loadParser().parseMessagev22(form('wmo301.json'), form('basisschema.json'));
}
