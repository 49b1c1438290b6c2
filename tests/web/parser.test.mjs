import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { loadParser, form, fixtureReader } from './load-parser.mjs';

const { Scheme, SimpleType, parseMessagev22 } = loadParser();

function schema(body) {
  return { schema: body };
}

function enumOf(base, enumeration) {
  return { '-name': 'T', restriction: { '-base': base, enumeration } };
}

describe('Scheme', () => {
  test('reads the start type, the types in order and its own prefix', () => {
    const scheme = new Scheme(form('wmo301.json'));
    assert.equal(scheme.startName, 'Root');
    assert.equal(scheme.start.name, 'Root');
    assert.deepEqual(scheme.complexTypes.map((t) => t.name), ['Header', 'Root', 'Client', 'Contact', 'Los']);
    assert.deepEqual(scheme.simpleTypes.map((t) => t.name), ['TDT_BerichtCode']);
    assert.equal(scheme.name, 'wmo301');
    assert.equal(new Scheme(form('basisschema.json')).name, 'iwmo');
  });

  test('without a start type of the start name the first complex type starts', () => {
    const scheme = new Scheme(schema({
      element: { '-name': 'Bericht', '-type': 'x:Missing' },
      complexType: [{ '-name': 'A' }, { '-name': 'B' }],
    }));
    assert.equal(scheme.start.name, 'A');
  });

  test('several top-level elements give no start name', () => {
    const scheme = new Scheme(schema({
      element: [{ '-name': 'A', '-type': 'x:B' }, { '-name': 'C', '-type': 'x:B' }],
      complexType: [{ '-name': 'Z' }, { '-name': 'B' }],
    }));
    assert.equal(scheme.startName, undefined);
    assert.equal(scheme.start.name, 'Z');
  });

  test('missing entries count as empty lists', () => {
    const scheme = new Scheme(schema(''));
    assert.equal(scheme.start, null);
    assert.deepEqual(scheme.complexTypes, []);
    assert.deepEqual(scheme.simpleTypes, []);
    assert.equal(scheme.name, undefined);
  });

  test('forms without a schema are refused', () => {
    for (const bad of ['', null, 42, [], {}, { Schema: {} }, ['schema']]) {
      assert.throws(() => new Scheme(bad), /no schema/, JSON.stringify(bad));
    }
  });
});

describe('SimpleType', () => {
  const cases = [
    {
      what: 'a list of entries becomes usable entries',
      entry: enumOf('xs:string', [
        { '-value': '1', annotation: { documentation: 'Man' } },
        { '-value': '9' },
        { '-value': 'D', annotation: { documentation: 'Debetbedrag en aantal' } },
        { '-value': 'C', annotation: { documentation: 'Creditbedrag en aantal' } },
        { '-value': 'S', annotation: { documentation: { '-lang': 'nl', '#content': 'Schriftelijk' } } },
      ]),
      isEnum: true,
      enumeration: [
        { value: '1', doc: 'Man' },
        { value: '9', doc: 'Not defined' },
        { value: 'D', doc: 'Debetbedrag' },
        { value: 'C', doc: 'Creditbedrag' },
        { value: 'S', doc: 'Schriftelijk' },
      ],
    },
    {
      what: 'a single entry stays as read',
      entry: enumOf('xs:string', { '-value': '414' }),
      isEnum: true,
      enumeration: { '-value': '414' },
    },
    {
      what: 'an iwmo message-code list stays as read',
      entry: enumOf('iwmo:LDT_BerichtCode', [{ '-value': '414' }, { '-value': '415' }]),
      isEnum: true,
      enumeration: [{ '-value': '414' }, { '-value': '415' }],
    },
    {
      what: 'an ijw message-code list stays as read',
      entry: enumOf('ijw:LDT_BerichtCode', [{ '-value': '436' }, { '-value': '437' }]),
      isEnum: true,
      enumeration: [{ '-value': '436' }, { '-value': '437' }],
    },
    {
      what: 'a restriction without entries is no enumeration',
      entry: { '-name': 'T', restriction: { '-base': 'xs:date' } },
      isEnum: false,
      enumeration: [],
    },
    {
      what: 'no restriction at all',
      entry: { '-name': 'T', union: {} },
      isEnum: false,
      enumeration: [],
    },
  ];
  for (const c of cases) {
    test(c.what, () => {
      const type = new SimpleType(c.entry);
      assert.equal(type.isEnum, c.isEnum);
      assert.deepEqual(type.enumeration, c.enumeration);
    });
  }
});

describe('SchemeParser', () => {
  test('looks types up in the scheme that the prefix selects', () => {
    const reader = fixtureReader();
    assert.equal(reader.readOnly, false);
    assert.equal(reader.getTypeInfo('iwmo', 'LDT_Geslacht').name, 'LDT_Geslacht');
    assert.equal(reader.getTypeInfo('wmo301', 'Contact').name, 'Contact');
    assert.equal(reader.getTypeInfo('anything', 'TDT_BerichtCode').name, 'TDT_BerichtCode');
    assert.equal(reader.getTypeInfo('iwmo', 'Contact'), null);
    assert.equal(reader.getTypeInfo('wmo301', 'Nowhere'), null);
  });

  test('builds only the start type, each use of a type as its own copy', () => {
    const reader = fixtureReader();
    const [header, client] = reader.actualScheme.start.sequence;
    assert.deepEqual(header.sequence.map((e) => e.name), ['BerichtCode', 'Dagtekening', 'Status']);
    const contact = client.sequence.find((e) => e.name === 'Contact');
    assert.deepEqual(contact.sequence.map((e) => e.name), ['Soort', 'Vorm']);
    assert.equal(contact.sequence[0].simple.name, 'LDT_SoortContact');
    const unbuilt = reader.actualScheme.complexTypes.find((t) => t.name === 'Contact');
    assert.equal(unbuilt.sequence[0].simple, null);
    assert.notEqual(contact.sequence[0], unbuilt.sequence[0]);
    assert.equal(reader.targetScheme.start.sequence[0].sequence, null);
  });

  test('the skip list leaves elements without type information', () => {
    const reader = fixtureReader();
    const communicatie = reader.actualScheme.start.sequence[1].sequence.find((e) => e.name === 'Communicatie');
    assert.equal(communicatie.dontBuild, true);
    assert.equal(communicatie.sequence, null);
    assert.equal(communicatie.simple, null);
  });

  test('a type found nowhere leaves its element as it is', () => {
    const reader = fixtureReader();
    const soort = reader.actualScheme.start.sequence[1].sequence.find((e) => e.name === 'Soort');
    assert.equal(soort.simple, null);
    assert.equal(soort.sequence, null);
    assert.equal(soort.dontBuild, false);
  });

  test('the search finds elements by name or by the base of their simple type', () => {
    const reader = fixtureReader();
    const cases = [
      ['Geslacht', 'Geslacht'],
      ['Dagtekening', 'Dagtekening'],
      // Children come before their parent, and the base counts as well as the name.
      ['Soort', 'Soort'],
      ['BerichtCode', 'BerichtCode'],
      ['Code', 'BerichtCode'],
      ['xs:date', 'Dagtekening'],
      // Only an anonymous simple type makes an element of an unbuilt type findable.
      ['Eenheid', 'Eenheid'],
      ['Vorm', 'Vorm'],
      ['Communicatie', null],
      ['Header', null],
      ['Onbekend', null],
    ];
    for (const [name, expected] of cases) {
      const found = reader.getActualTypeInfo(name);
      assert.equal(found ? found.name : null, expected, name);
    }
  });

  test('the search skips everything under a skipped element', () => {
    const target = schema({
      '-targetNamespace': 'urn:t', '-t': 'urn:t',
      element: { '-name': 'Bericht', '-type': 't:Root' },
      complexType: [
        { '-name': 'Root', sequence: { element: [{ '-name': 'Beperkingen', '-type': 't:Inner' }] } },
        { '-name': 'Inner', sequence: { element: { '-name': 'Code', '-type': 't:C' } } },
      ],
      simpleType: { '-name': 'C', restriction: { '-base': 'xs:string', enumeration: [{ '-value': 'a' }, { '-value': 'b' }] } },
    });
    const reader = parseMessagev22(target, schema({}));
    assert.equal(reader.actualScheme.start.sequence[0].dontBuild, true);
    assert.equal(reader.getActualTypeInfo('Code'), null);
  });

  test('types that contain themselves are built once along each path', () => {
    const cases = [
      {
        what: 'directly',
        types: [
          { '-name': 'Root', sequence: { element: { '-name': 'Node', '-type': 't:Node' } } },
          { '-name': 'Node', sequence: { element: [{ '-name': 'Waarde', '-type': 't:E' }, { '-name': 'Node', '-type': 't:Node' }] } },
        ],
        depth: 1,
      },
      {
        what: 'through another type',
        types: [
          { '-name': 'Root', sequence: { element: { '-name': 'A', '-type': 't:A' } } },
          { '-name': 'A', sequence: { element: { '-name': 'B', '-type': 't:B' } } },
          { '-name': 'B', sequence: { element: [{ '-name': 'Waarde', '-type': 't:E' }, { '-name': 'A', '-type': 't:A' }] } },
        ],
        depth: 2,
      },
      {
        what: 'the start type itself',
        types: [
          { '-name': 'Root', sequence: { element: [{ '-name': 'Waarde', '-type': 't:E' }, { '-name': 'Root', '-type': 't:Root' }] } },
        ],
        depth: 0,
      },
    ];
    for (const c of cases) {
      const target = schema({
        '-targetNamespace': 'urn:t', '-t': 'urn:t',
        element: { '-name': 'Bericht', '-type': 't:Root' },
        complexType: c.types,
        simpleType: { '-name': 'E', restriction: { '-base': 'xs:string', enumeration: [{ '-value': '1' }, { '-value': '2' }] } },
      });
      const reader = parseMessagev22(target, schema({}));
      let depth = 0;
      let level = reader.actualScheme.start.sequence;
      for (;;) {
        const next = level.find((e) => e.sequence);
        if (!next) break;
        depth += 1;
        level = next.sequence;
      }
      assert.equal(depth, c.depth, c.what);
      assert.equal(reader.getActualTypeInfo('Waarde').name, 'Waarde', c.what);
    }
  });

  test('a schema that fans out level after level stops building at its limit', () => {
    // Each level holds its next level twice: 2^40 elements if built in full.
    const types = [];
    for (let i = 0; i < 40; i++) {
      types.push({ '-name': `L${i}`, sequence: { element: [{ '-name': 'a', '-type': `t:L${i + 1}` }, { '-name': 'b', '-type': `t:L${i + 1}` }] } });
    }
    types.push({ '-name': 'L40', sequence: { element: { '-name': 'Leaf', '-type': 't:E' } } });
    const target = schema({
      '-targetNamespace': 'urn:t', '-t': 'urn:t',
      element: { '-name': 'Bericht', '-type': 't:L0' },
      complexType: types,
      simpleType: { '-name': 'E', restriction: { '-base': 'xs:string' } },
    });
    const reader = parseMessagev22(target, schema({}));
    assert.ok(reader.builtElements <= 100002, String(reader.builtElements));
  });

  test('a reader without complex types builds nothing and finds nothing', () => {
    const reader = parseMessagev22(schema({ simpleType: { '-name': 'E' } }), schema({}));
    assert.equal(reader.actualScheme.start, null);
    assert.equal(reader.getActualTypeInfo('E'), null);
  });
});
