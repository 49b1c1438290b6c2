// How the message tree writes names and values: plain string rules, apart from the DOM.

/* The qualified name without its prefix: the part after the first ":". */
export function shownName(qualifiedName) {
  const name = String(qualifiedName);
  const colon = name.indexOf(':');
  return colon < 0 ? name : name.slice(colon + 1);
}

/*
 * The element's content as serialised markup, less its first stretch that runs on one line
 * from a "<" to the last ">" of that line, so a comment or CDATA section on one line goes.
 */
export function stripMarkup(markup) {
  return markup.replace(/<.*>/, '');
}

const isoDate = /^(\d{4})-(\d{2})-(\d{2})$/;

function isCalendarDate(year, month, day) {
  if (month < 1 || month > 12 || day < 1) return false;
  const leap = (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
  const days = [31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31];
  return day <= days[month - 1];
}

/* A yyyy-mm-dd date under a name holding "Datum" or "datum" reads dd-mm-yyyy. */
export function shownDate(name, text) {
  if (name.indexOf('Datum') < 0 && name.indexOf('datum') < 0) return text;
  const parts = isoDate.exec(text);
  if (!parts || !isCalendarDate(Number(parts[1]), Number(parts[2]), Number(parts[3]))) return text;
  return `${parts[3]}-${parts[2]}-${parts[1]}`;
}

/* " - " and the documentation of the coded value, or '' where the schema gives none. */
export function codeMeaning(parser, name, markup) {
  if (!parser || typeof parser.getActualTypeInfo !== 'function') return '';
  const element = parser.getActualTypeInfo(name);
  const simple = element && element.simple;
  if (!simple || !simple.isEnum || !Array.isArray(simple.enumeration)) return '';
  const entry = simple.enumeration.find((item) => item && item.value === markup);
  return entry ? ` - ${entry.doc}` : '';
}

/* The value cell of a leaf: the value, a blank and its code meaning. */
export function valueText(parser, qualifiedName, markup) {
  const name = shownName(qualifiedName);
  return `${shownDate(name, stripMarkup(markup))} ${codeMeaning(parser, name, markup)}`;
}
