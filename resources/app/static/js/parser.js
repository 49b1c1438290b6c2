/*
 * Schema reader: a model of a message's schema built from the two schema forms of the
 * "parsexsd" reply (the message type's own schema and the release's basis schema, each
 * an XSD read into JSON), so that the message tree can show what a coded value means.
 *
 * A classic script: its classes and parseMessagev22 are globals of the page.
 */

/* Elements whose subtrees the reader never builds, whatever their type. */
var SKIPPED_ELEMENTS = [
  'Communicatie', 'Telefoon02', 'NaamCode2', 'Achternaam2', 'Voorvoegsel2', 'NaamCode3',
  'DatumGebruik', 'ProductTarief', 'BerekendBedrag', 'Verrekenpercentage', 'Partnernaam',
  'Beperkingen',
];

/* Restrictions of these bases list message codes whose meanings the tree does not show. */
var UNEXPLAINED_CODE_BASES = ['iwmo:LDT_BerichtCode', 'ijw:LDT_BerichtCode'];

/*
 * A limit on the elements one reader builds. Every use of a complex type gets its own
 * copy of its elements, so a schema whose types fan out level after level would otherwise
 * take time and memory exponential in its depth; real message schemas stay far below it.
 */
var MAX_BUILT_ELEMENTS = 100000;

/* One entry counts as a list of one; a missing entry as an empty list. */
function entriesOf(value) {
  if (value === undefined || value === null) return [];
  return Array.isArray(value) ? value : [value];
}

function isRecord(value) {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/* A member of a form's object, or undefined; strings and lists carry no members. */
function member(entry, key) {
  return isRecord(entry) && Object.prototype.hasOwnProperty.call(entry, key) ? entry[key] : undefined;
}

function textMember(entry, key) {
  var value = member(entry, key);
  return typeof value === 'string' ? value : undefined;
}

/* The text of an xs:documentation, which carries attributes such as xml:lang at times. */
function documentationText(annotation) {
  var documentation = entriesOf(member(entriesOf(annotation)[0], 'documentation'))[0];
  if (typeof documentation === 'string') return documentation;
  var content = textMember(documentation, '#content');
  return content === undefined ? '' : content;
}

function splitQualifiedName(name) {
  var colon = name.indexOf(':');
  return colon < 0 ? { prefix: '', local: name } : { prefix: name.slice(0, colon), local: name.slice(colon + 1) };
}

class SimpleType {
  constructor(entry) {
    this.entry = entry;
    this.name = textMember(entry, '-name');
    this.base = undefined;
    this.isEnum = false;
    this.enumeration = [];
    var restriction = entriesOf(member(entry, 'restriction'))[0];
    if (!isRecord(restriction)) return;
    this.base = textMember(restriction, '-base');
    var enumeration = member(restriction, 'enumeration');
    if (enumeration === undefined) return;
    this.isEnum = true;
    // A single value or a message-code list stays as read: its entries carry no `value`,
    // so no message value matches them.
    if (!Array.isArray(enumeration) || UNEXPLAINED_CODE_BASES.indexOf(this.base) >= 0) {
      this.enumeration = enumeration;
      return;
    }
    this.enumeration = enumeration.map(function (item) {
      var annotation = member(item, 'annotation');
      var doc = annotation === undefined ? 'Not defined' : documentationText(annotation);
      if (doc === 'Debetbedrag en aantal') doc = 'Debetbedrag';
      else if (doc === 'Creditbedrag en aantal') doc = 'Creditbedrag';
      return { value: textMember(item, '-value'), doc: doc };
    });
  }
}

class ElementType {
  constructor(entry) {
    this.name = textMember(entry, '-name');
    this.type = textMember(entry, '-type');
    this.simple = null;
    this.sequence = null;
    this.dontBuild = false;
    var anonymous = entriesOf(member(entry, 'simpleType'))[0];
    if (this.type === undefined && anonymous !== undefined) this.simple = new SimpleType(anonymous);
  }
}

class ComplexType {
  constructor(entry) {
    this.entry = entry;
    this.name = textMember(entry, '-name');
    // Elements inside a choice or a group within the sequence are not read.
    var sequence = entriesOf(member(entry, 'sequence'))[0];
    this.sequence = entriesOf(member(sequence, 'element')).map(function (element) {
      return new ElementType(element);
    });
  }
}

class Scheme {
  /* Throws when the form is no JSON object with the key "schema". */
  constructor(form) {
    if (!isRecord(form) || !Object.prototype.hasOwnProperty.call(form, 'schema')) {
      throw new Error('the schema form holds no schema');
    }
    var schema = form.schema;
    var elements = entriesOf(member(schema, 'element'));
    var startType = elements.length === 1 ? textMember(elements[0], '-type') : undefined;
    this.startName = startType === undefined ? undefined : splitQualifiedName(startType).local;
    this.complexTypes = entriesOf(member(schema, 'complexType')).map(function (entry) {
      return new ComplexType(entry);
    });
    var startName = this.startName;
    this.start = this.complexTypes.find(function (type) { return type.name === startName; }) ||
      this.complexTypes[0] || null;
    this.simpleTypes = entriesOf(member(schema, 'simpleType')).map(function (entry) {
      return new SimpleType(entry);
    });
    this.name = undefined;
    var targetNamespace = textMember(schema, '-targetNamespace');
    if (targetNamespace === undefined) return;
    var self = this;
    Object.keys(schema).some(function (key) {
      if (key === '-targetNamespace' || key.charAt(0) !== '-' || schema[key] !== targetNamespace) return false;
      self.name = key.slice(1);
      return true;
    });
  }
}

class SchemeParser {
  constructor(target, basis, readOnly) {
    this.readOnly = Boolean(readOnly);
    this.basisScheme = new Scheme(basis);
    this.targetScheme = new Scheme(target);
    this.actualScheme = new Scheme(target);
    this.builtElements = 0;
    var start = this.actualScheme.start;
    if (!start) return;
    for (var i = 0; i < start.sequence.length; i++) this.buildElement(start.sequence[i], [start.entry]);
  }

  /* The complex or simple type of that name in the scheme that the prefix selects. */
  getTypeInfo(prefix, name) {
    var scheme = prefix === this.basisScheme.name ? this.basisScheme : this.targetScheme;
    var match = function (type) { return type.name === name; };
    return scheme.complexTypes.find(match) || scheme.simpleTypes.find(match) || null;
  }

  /*
   * Gives the element its type information and, for a complex type, its own copy of the
   * type's elements. `expanding` holds the complex types being built on the way down: a
   * type met again there contains itself, and its elements are not built a second time,
   * since the building would never end.
   */
  buildElement(element, expanding) {
    if (element.type === undefined) return;
    var name = splitQualifiedName(element.type);
    var info = this.getTypeInfo(name.prefix, name.local);
    if (!info) return;
    if (SKIPPED_ELEMENTS.indexOf(element.name) >= 0) {
      element.dontBuild = true;
      return;
    }
    if (info instanceof SimpleType) {
      element.simple = new SimpleType(info.entry);
      return;
    }
    if (expanding.indexOf(info.entry) >= 0) return;
    if (this.builtElements >= MAX_BUILT_ELEMENTS) return;
    var copy = new ComplexType(info.entry);
    this.builtElements += copy.sequence.length;
    element.sequence = copy.sequence;
    var inner = expanding.concat([info.entry]);
    for (var i = 0; i < copy.sequence.length; i++) this.buildElement(copy.sequence[i], inner);
  }

  /*
   * The first element of the built message schema that has a simple type and whose name is
   * `name` or whose simple type's base contains it; children are searched before their
   * parent. Elements of the skip list, with everything under them, never match.
   */
  getActualTypeInfo(name) {
    var matches = function (element) {
      if (element.dontBuild) return null;
      if (element.sequence) {
        for (var i = 0; i < element.sequence.length; i++) {
          var found = matches(element.sequence[i]);
          if (found) return found;
        }
      }
      var simple = element.simple;
      if (!simple) return null;
      if (element.name === name) return element;
      return typeof simple.base === 'string' && simple.base.indexOf(name) >= 0 ? element : null;
    };
    var types = this.actualScheme.complexTypes;
    for (var t = 0; t < types.length; t++) {
      for (var e = 0; e < types[t].sequence.length; e++) {
        var found = matches(types[t].sequence[e]);
        if (found) return found;
      }
    }
    return null;
  }
}

/* The reader of one message: target form first, basis form second. */
function parseMessagev22(target, basis) {
  return new SchemeParser(target, basis, false);
}
