import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { loadParser } from './load-parser.mjs';
import {
  buildSchemaReader, findingRows, placeOf,
  unidentifiedMessage, unreadableSchema, missingSchema, failedRequest,
} from '../../resources/app/src/validation-result.js';

const { parseMessagev22 } = loadParser();
const fixtures = path.join(path.dirname(new URL(import.meta.url).pathname), 'fixtures');
const target = fs.readFileSync(path.join(fixtures, 'wmo301.json'), 'utf8') + '\n';
const base = fs.readFileSync(path.join(fixtures, 'basisschema.json'), 'utf8') + '\n';

describe('the parsexsd reply', () => {
  test('two schema forms build the reader', () => {
    const { parser, error } = buildSchemaReader({ base, target }, parseMessagev22);
    assert.equal(error, undefined);
    assert.equal(parser.targetScheme.name, 'wmo301');
    assert.equal(parser.basisScheme.name, 'iwmo');
  });

  for (const [what, payload, error] of [
    ['an error reply', 'payload is not a JSON text', failedRequest + 'payload is not a JSON text'],
    ['an unidentified message', { base: '', target: '' }, unidentifiedMessage],
    ['a missing schema file', { base, target: '""\n' }, missingSchema],
    ['a missing basis schema', { base: '""\n', target }, missingSchema],
    ['a form that is no JSON', { base, target: '{"schema": ' }, unreadableSchema],
    ['a form of another kind', { base, target: '[1, 2]\n' }, missingSchema],
    ['no texts at all', { base: 1, target: null }, unreadableSchema],
    ['no payload', undefined, 'Het bericht kon niet worden gecontroleerd.'],
  ]) {
    test(`${what} builds no reader`, () => {
      const result = buildSchemaReader(payload, parseMessagev22);
      assert.equal(result.parser, undefined);
      assert.equal(result.error, error);
    });
  }
});

describe('the findings table', () => {
  const schemaError = {
    extraOpmerking: "Element 'Bsn': [facet 'pattern'] The value '12' is not accepted.",
    foutCode: '0001', foutType: 'STRUCTUREEL',
    omschrijving: 'Bericht is afgekeurd om technische redenen', sluitRecordFout: false,
  };
  const finding = (path, code) => ({
    foutCode: code, foutType: 'STRUCTUREEL',
    omschrijving: 'Bericht is afgekeurd om technische redenen', path, sluitRecordFout: false,
  });

  test('findings come first, then schema errors, each in the reply\'s order', () => {
    const rows = findingRows({
      message_type: 'WMO301', is_valid: false, version: '3.0',
      xsd_errors: [schemaError],
      xslt_errors: [finding('/Bericht/Client/Bsn', 'CS064'), finding('', 'TR301')],
    });
    assert.deepEqual(rows, [
      { waar: '/Bericht/Client/Bsn', beschrijving: 'Bericht is afgekeurd om technische redenen', code: 'CS064' },
      { waar: 'STRUCTUREEL', beschrijving: 'Bericht is afgekeurd om technische redenen', code: 'TR301' },
      { waar: schemaError.extraOpmerking, beschrijving: 'Bericht is afgekeurd om technische redenen', code: '0001' },
    ]);
  });

  for (const [what, line, place] of [
    ['the path first', { path: '/a', extraOpmerking: 'x', foutType: 'T' }, '/a'],
    ['an empty path gives way to the remark', { path: '', extraOpmerking: 'x', foutType: 'T' }, 'x'],
    ['then the kind', { path: '', extraOpmerking: '', foutType: 'T' }, 'T'],
    ['nothing at all', {}, ''],
  ]) {
    test(`place: ${what}`, () => assert.equal(placeOf(line), place));
  }

  test('an error reply or a result without lists gives no rows', () => {
    for (const result of ['validation failed', null, {}, { xsd_errors: null, xslt_errors: null }, { xsd_errors: 'x', xslt_errors: [null, 3] }]) {
      assert.deepEqual(findingRows(result), [], JSON.stringify(result));
    }
  });
});
