// The schema reader over the forms that the engine's own conversion makes of the fixture
// release's schemas, as the "parsexsd" reply carries them.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { loadParser, appDir } from './load-parser.mjs';
import { valueText } from '../../resources/app/src/xml-value-text.js';
import { buildSchemaReader } from '../../resources/app/src/validation-result.js';

const tool = process.env.SORVANI_XSD2JSON;
const schemas = path.resolve(appDir, '..', '..', 'tests', 'fixtures', 'program', 'bin', 'iwmo', '3.0', 'XSD', '3.0.0');

function convert(file) {
  return execFileSync(tool, [path.join(schemas, file)], { encoding: 'utf8' });
}

describe('forms made by sorvani-xsd2json', { skip: tool ? false : 'SORVANI_XSD2JSON is not set' }, () => {
  const { parseMessagev22 } = loadParser();

  test('the iwmo 3.0 WMO301 schema explains its coded values', () => {
    const { parser, error } = buildSchemaReader(
      { target: convert('WMO301.xsd'), base: convert('basisschema.xsd') }, parseMessagev22);
    assert.equal(error, undefined);
    assert.equal(parser.targetScheme.name, 'wmo301');
    assert.equal(parser.basisScheme.name, 'basis');
    assert.equal(parser.actualScheme.start.name, 'Root');
    for (const [name, markup, text] of [
      ['wmo301:Geslacht', '2', '2  - Vrouwelijk'],
      ['wmo301:Geboortedatum', '1948-06-12', '12-06-1948 '],
      ['wmo301:BerichtCode', '414', '414 '],
      ['wmo301:Bsn', '123456782', '123456782 '],
    ]) {
      assert.equal(valueText(parser, name, markup), text, name);
    }
  });

  test('a schema file that cannot be read builds no reader', () => {
    const { error } = buildSchemaReader(
      { target: convert('does-not-exist.xsd'), base: convert('basisschema.xsd') }, parseMessagev22);
    assert.match(error, /niet gevonden/);
  });
});
