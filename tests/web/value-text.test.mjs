import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { fixtureReader } from './load-parser.mjs';
import { shownName, stripMarkup, shownDate, codeMeaning, valueText } from '../../resources/app/src/xml-value-text.js';

describe('shown names', () => {
  for (const [name, shown] of [
    ['iwmo:Bericht', 'Bericht'],
    ['Bericht', 'Bericht'],
    ['a:b:c', 'b:c'],
    ['', ''],
  ]) {
    test(`${JSON.stringify(name)} shows as ${JSON.stringify(shown)}`, () => assert.equal(shownName(name), shown));
  }
});

describe('markup in values', () => {
  for (const [markup, text] of [
    ['Jansen', 'Jansen'],
    ['Jansen &amp; Zn', 'Jansen &amp; Zn'],
    ['a &lt; b', 'a &lt; b'],
    ['<!-- opmerking -->1', '1'],
    ['2<![CDATA[x]]>', '2'],
    // From the first "<" to the last ">" of that line; later lines stay.
    ['<!-- a -->1<!-- b -->\n<!-- c -->2', '\n<!-- c -->2'],
    ['<!-- niet\nafgesloten -->3', '<!-- niet\nafgesloten -->3'],
  ]) {
    test(JSON.stringify(markup), () => assert.equal(stripMarkup(markup), text));
  }
});

describe('dates', () => {
  for (const [name, text, shown] of [
    ['Datum', '2019-07-29', '29-07-2019'],
    ['Geboortedatum', '2000-02-29', '29-02-2000'],
    ['DatumGebruik', '1', '1'],
    ['Ingangsdatum', '2019-02-30', '2019-02-30'],
    ['Ingangsdatum', '2019-13-01', '2019-13-01'],
    ['Ingangsdatum', '2019-7-29', '2019-7-29'],
    ['Ingangsdatum', '2019-07-29T10:00:00', '2019-07-29T10:00:00'],
    ['Dagtekening', '2019-07-29', '2019-07-29'],
    ['DATUM', '2019-07-29', '2019-07-29'],
    ['Datum', '', ''],
  ]) {
    test(`${name} holding ${JSON.stringify(text)}`, () => assert.equal(shownDate(name, text), shown));
  }
});

describe('code meanings', () => {
  const reader = fixtureReader();
  for (const [name, markup, meaning] of [
    ['Geslacht', '2', ' - Vrouw'],
    ['Geslacht', '9', ' - Not defined'],
    ['Geslacht', '3', ''],
    ['Geslacht', ' 2', ''],
    ['Bedrag', 'D', ' - Debetbedrag'],
    ['Bedrag', 'C', ' - Creditbedrag'],
    ['Vorm', 'S', ' - Schriftelijk'],
    // Message codes and single values carry no meaning.
    ['BerichtCode', '414', ''],
    ['Status', '1', ''],
    ['Dagtekening', '2019-07-29', ''],
    ['Communicatie', '1', ''],
    ['Onbekend', '1', ''],
  ]) {
    test(`${name} = ${JSON.stringify(markup)}`, () => assert.equal(codeMeaning(reader, name, markup), meaning));
  }

  test('no reader yet, no meanings', () => {
    assert.equal(codeMeaning(undefined, 'Geslacht', '2'), '');
    assert.equal(codeMeaning({}, 'Geslacht', '2'), '');
  });
});

describe('value cells', () => {
  const reader = fixtureReader();
  for (const [qualifiedName, markup, text] of [
    ['wmo301:Geslacht', '1', '1  - Man'],
    ['Geslacht', '<!-- x -->1', '1 '],
    ['iwmo:Datum', '2019-07-29', '29-07-2019 '],
    ['Naam', 'Jansen &amp; Zn', 'Jansen &amp; Zn '],
    ['Naam', 'Zoë Çelik', 'Zoë Çelik '],
  ]) {
    test(`${qualifiedName} = ${JSON.stringify(markup)}`, () => assert.equal(valueText(reader, qualifiedName, markup), text));
  }
});
