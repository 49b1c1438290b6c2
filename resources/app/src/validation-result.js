// What the main view makes of the two replies: plain rules, apart from the DOM.

export const unidentifiedMessage =
  'Dit bericht is niet herkend: de standaard, de release of het berichttype is onbekend.';
export const unreadableSchema = 'Het schema van dit bericht kon niet worden gelezen.';
export const missingSchema = 'Het schema van dit bericht is niet gevonden.';
export const failedRequest = 'Het bericht kon niet worden gecontroleerd: ';

/*
 * The schema reader built from a "parsexsd" reply payload, as {parser}, or {error} with
 * the notice to show. An "error" reply carries its text instead of the record; an upload
 * that the shell cannot identify gets two empty texts; a schema file it cannot read gets
 * the empty JSON string, which parses but holds no schema.
 */
export function buildSchemaReader(payload, build = globalThis.parseMessagev22) {
  if (typeof payload === 'string') return { error: failedRequest + payload };
  if (!payload || typeof payload !== 'object') return { error: failedRequest.slice(0, -2) + '.' };
  const { target, base } = payload;
  if (typeof target !== 'string' || typeof base !== 'string') return { error: unreadableSchema };
  if (target.trim() === '' || base.trim() === '') return { error: unidentifiedMessage };
  let targetForm;
  let baseForm;
  try {
    targetForm = JSON.parse(target);
    baseForm = JSON.parse(base);
  } catch (e) {
    return { error: unreadableSchema };
  }
  try {
    return { parser: build(targetForm, baseForm) };
  } catch (e) {
    return { error: missingSchema };
  }
}

function text(value) {
  return typeof value === 'string' ? value : '';
}

/* "Waar": the path, else the extra remark, else the finding's kind. */
export function placeOf(line) {
  if (text(line.path) !== '') return line.path;
  if (text(line.extraOpmerking) !== '') return line.extraOpmerking;
  return text(line.foutType);
}

/* The rows of the findings table: the rule-sheet findings first, then the schema errors. */
export function findingRows(result) {
  if (!result || typeof result !== 'object') return [];
  const lines = (list) => (Array.isArray(list) ? list.filter((line) => line && typeof line === 'object') : []);
  return lines(result.xslt_errors).concat(lines(result.xsd_errors)).map((line) => ({
    waar: placeOf(line),
    beschrijving: text(line.omschrijving),
    code: text(line.foutCode),
  }));
}
