// The pages in the real window: start-up notices, validations, the message tree and the
// file fields, driven as a user would, against the demo release service.
import { describe, test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startSession, fixtures } from './harness.mjs';

const iwmo30 = path.join(fixtures.messages, 'iwmo-3.0');
const files = {
  valid: path.join(iwmo30, 'wmo301-valid.xml'),
  envelope: path.join(iwmo30, 'envelope-escaped.xml'),
  findingsAndSchemaErrors: path.join(fixtures.e2e, 'wmo301-findings-and-schema-errors.xml'),
  twoProducts: path.join(fixtures.e2e, 'wmo301-two-products.xml'),
  unidentified: path.join(fixtures.e2e, 'unidentified.xml'),
  withoutSchema: path.join(iwmo30, 'wmo305-valid.xml'),
  withoutRuleSheet: path.join(fixtures.messages, 'iwmo-2.2', 'wmo301-valid.xml'),
};
const markupNotice = 'Onderhoud <b>vanavond</b> van 18:00 tot 20:00';
const technical = 'Bericht is afgekeurd om technische redenen';

/*
 * The release tree of the fixtures less the schema of one message type of iwmo 3.0 and less
 * the rule sheet of iwmo 2.2, so that one request of each kind fails.
 */
function brokenFixture(work) {
  const folder = path.join(work, 'program');
  fs.cpSync(fixtures.program, folder, { recursive: true });
  fs.rmSync(path.join(folder, 'bin', 'iwmo', '3.0', 'XSD', '3.0.0', 'WMO305.xsd'));
  fs.rmSync(path.join(folder, 'bin', 'iwmo', '2.2', 'XSLT', 'wmo', '2_2', 'all.xsl'));
  return folder;
}

describe('the window', () => {
  let session;
  let page;
  let work;

  before(async () => {
    work = fs.mkdtempSync(path.join(os.tmpdir(), 'sorvani-e2e-fixture-'));
    session = await startSession({
      fixtureFolder: brokenFixture(work),
      notices: ['Demo release service: all releases are test material.', markupNotice],
    });
    page = session.page;
  });

  after(async () => {
    if (session) assert.equal(await session.stop(), 0, 'the program ends normally on SIGTERM');
    if (work) fs.rmSync(work, { recursive: true, force: true });
  });

  // Each test starts in the input state, also after one that failed half-way.
  beforeEach(async () => {
    if (page && await resultState().isVisible()) await backToInput();
  });

  const overlay = () => page.locator('#busy-overlay');
  const notices = () => page.locator('#notice-strip .notice');
  const inputState = () => page.locator('my-view1 #inputState');
  const resultState = () => page.locator('my-view1 #resultState');

  async function choose(file) {
    await page.locator('my-view1 #picker input').setInputFiles(file);
  }

  async function validate(file) {
    await choose(file);
    await page.locator('my-view1 #validate').click();
    await resultState().waitFor({ state: 'visible' });
  }

  async function backToInput() {
    await page.locator('my-view1 #again').click();
    await inputState().waitFor({ state: 'visible' });
  }

  /* A group row of the tree by its exact name. */
  function groupRow(name) {
    return page.locator('my-view1 #tree xml-document .group', { hasText: new RegExp(`^\\s*${name}\\s*$`) });
  }

  async function fieldValue(id) {
    return page.locator(`my-view1 #${id}`).evaluate((input) => input.value);
  }

  async function findingRows() {
    return page.locator('my-view1 #findings tbody tr').evaluateAll((rows) =>
      rows.map((row) => Array.from(row.cells, (cell) => cell.textContent)));
  }

  /* The tree's rows as [name, value] (groups with value null), in document order. */
  async function treeRows() {
    return page.locator('my-view1 #tree').evaluate((root) => {
      const rows = [];
      const walk = (level) => {
        for (const node of level.shadowRoot.children) {
          if (node.classList.contains('row')) {
            const value = node.querySelector('.value');
            rows.push([node.querySelector('.name').textContent, value ? value.textContent.trim() : null]);
          } else if (node.localName === 'xml-document') {
            walk(node);
          }
        }
      };
      walk(root);
      return rows;
    });
  }

  async function errorNoticeAppearsAndInputStays(file) {
    const before = await page.locator('#notice-strip .notice-error').count();
    await choose(file);
    await page.locator('my-view1 #validate').click();
    await page.waitForFunction((count) =>
      document.querySelectorAll('#notice-strip .notice-error').length > count, before);
    await overlay().waitFor({ state: 'hidden' });
    assert.equal(await inputState().isVisible(), true);
    assert.equal(await resultState().isVisible(), false);
  }

  test('start-up: the notice and the overlay, then "Downloading completed!" and the notices stacked', async () => {
    await page.locator('#notice-strip .notice-info', { hasText: 'Downloading latest validation files, please wait!' })
      .waitFor();
    await overlay().waitFor({ state: 'visible' });

    // Notices close themselves after five seconds: what arrives is recorded as it comes.
    await page.evaluate(() => {
      window.noticeLog = [];
      const strip = document.getElementById('notice-strip');
      new MutationObserver((changes) => {
        for (const change of changes) {
          for (const notice of change.addedNodes) {
            window.noticeLog.push({
              text: notice.querySelector('.notice-text').textContent,
              onTop: strip.firstChild === notice,
              markup: notice.querySelector('.notice-text').children.length,
            });
          }
        }
      }).observe(strip, { childList: true });
    });
    session.release();
    await page.locator('#notice-strip .notice', { hasText: 'Downloading completed!' }).waitFor();
    await overlay().waitFor({ state: 'hidden' });

    // The service's notices follow as further messages, each on top of the earlier ones,
    // their markup shown as text.
    await page.waitForFunction(() => window.noticeLog.length >= 3);
    assert.deepEqual(await page.evaluate(() => window.noticeLog), [
      { text: 'Downloading completed!', onTop: true, markup: 0 },
      { text: 'Demo release service: all releases are test material.', onTop: true, markup: 0 },
      { text: markupNotice, onTop: true, markup: 0 },
    ]);
  });

  test('a notice closes on its close icon, or by itself after five seconds', async () => {
    const shown = await page.evaluate(() => {
      noticeStrip.info('Sluit mij');
      noticeStrip.error('Verdwijn vanzelf');
      return Date.now();
    });
    const closing = page.locator('#notice-strip .notice', { hasText: 'Sluit mij' });
    await closing.locator('.notice-close').click();
    await closing.waitFor({ state: 'detached' });

    const lasting = page.locator('#notice-strip .notice-error', { hasText: 'Verdwijn vanzelf' });
    assert.equal(await lasting.count(), 1);
    await lasting.waitFor({ state: 'detached', timeout: 15000 });
    const gone = await page.evaluate(() => Date.now());
    assert.ok(gone - shown >= 5000, `closed after ${gone - shown} ms`);
  });

  test('a valid message: "Dit bericht is geldig!" and no table', async () => {
    await validate(files.valid);
    await page.locator('my-view1 .valid', { hasText: 'Dit bericht is geldig!' }).waitFor();
    assert.equal(await page.locator('my-view1 #findings').count(), 0);
    assert.equal(await fieldValue('fileName'), 'wmo301-valid.xml');
    assert.equal(await fieldValue('messageType'), 'WMO301');
    assert.equal(await overlay().isVisible(), false);
  });

  test('the tree: code meanings and dd-mm-yyyy dates', async () => {
    await validate(files.valid);
    const rows = await treeRows();
    const value = (name) => (rows.find((row) => row[0] === name) || [])[1];
    assert.equal(rows[0][0], 'Bericht');
    assert.equal(rows[0][1], null);
    assert.equal(value('Geslacht'), '2  - Vrouwelijk');
    assert.equal(value('Geboortedatum'), '12-06-1948');
    assert.equal(value('ToewijzingIngangsdatum'), '01-03-2025');
    // Only names holding "Datum" or "datum" are dates to the tree.
    assert.equal(value('Dagtekening'), '2025-03-03');
    // A message code of one value carries no meaning.
    assert.equal(value('BerichtCode'), '414');
  });

  test('the tree\'s names and values are black, a highlighted row\'s dark yellow', async () => {
    await validate(files.valid);
    const colours = () => page.locator('my-view1 #tree').evaluate((root) => {
      const seen = { plain: new Set(), highlighted: new Set() };
      const walk = (level) => {
        for (const node of level.shadowRoot.children) {
          if (node.classList.contains('row')) {
            const kind = node.classList.contains('highlighted') ? 'highlighted' : 'plain';
            for (const cell of node.querySelectorAll('.cell')) seen[kind].add(getComputedStyle(cell).color);
          } else if (node.localName === 'xml-document') {
            walk(node);
          }
        }
      };
      walk(root);
      return { plain: [...seen.plain], highlighted: [...seen.highlighted] };
    });
    assert.deepEqual(await colours(), { plain: ['rgb(0, 0, 0)'], highlighted: [] });
    await groupRow('Client').click();
    assert.deepEqual(await colours(), { plain: ['rgb(0, 0, 0)'], highlighted: ['rgb(255, 182, 18)'] });
    await backToInput();
  });

  // File names of 16, 44 and 60 characters: each shows whole, and the button keeps clear of it.
  for (const name of ['wmo301-valid.xml', 'wmo301-toewijzing-gemeente-voorbeeldstad.xml',
    'wmo301-toewijzing-gemeente-voorbeeldstad-maart-2025-v001.xml']) {
    test(`a file name of ${name.length} characters shows whole, the button beside or below it`, async () => {
      const copy = path.join(work, name);
      fs.copyFileSync(files.valid, copy);
      await validate(copy);
      assert.equal(await fieldValue('fileName'), name);
      const field = await page.locator('my-view1 #fileName input').evaluate((input) => ({
        scrollWidth: input.scrollWidth, clientWidth: input.clientWidth,
      }));
      assert.ok(field.scrollWidth <= field.clientWidth, `the name needs ${field.scrollWidth} px of ${field.clientWidth}`);

      const fieldBox = await page.locator('my-view1 #fileName').boundingBox();
      const buttonBox = await page.locator('my-view1 #again').boundingBox();
      const rowRight = await resultState().evaluate((block) =>
        block.getBoundingClientRect().right - parseFloat(getComputedStyle(block).paddingRight));
      assert.ok(fieldBox.x + fieldBox.width <= rowRight, 'the field stays within the row');
      const overlap = fieldBox.x + fieldBox.width > buttonBox.x && buttonBox.x + buttonBox.width > fieldBox.x &&
        fieldBox.y + fieldBox.height > buttonBox.y && buttonBox.y + buttonBox.height > fieldBox.y;
      assert.equal(overlap, false, 'the button keeps clear of the field');
      assert.ok(Math.abs(buttonBox.x + buttonBox.width - rowRight) <= 1, 'the button stays at the right end of the row');
      const wholeLabel = await page.locator('my-view1 #again').evaluate((button) => button.scrollWidth <= button.clientWidth);
      assert.equal(wholeLabel, true, 'the button shows its whole label');
      if (name.length <= 20) assert.equal(Math.round(buttonBox.width), 380, 'a short name leaves the button its width');
      await backToInput();
    });
  }

  test('"Ander bericht controleren" goes back; "Valideer" without a file does nothing', async () => {
    await validate(files.valid);
    await backToInput();
    assert.equal(await page.locator('my-view1 .file-name').count(), 0);
    await page.locator('my-view1 #validate').click();
    assert.equal(await overlay().isVisible(), false);
    assert.equal(await resultState().isVisible(), false);
    // The same file once more.
    await validate(files.valid);
    await page.locator('my-view1 .valid').waitFor();
    await backToInput();
  });

  test('findings first, then schema errors', async () => {
    await validate(files.findingsAndSchemaErrors);
    assert.equal(await page.locator('my-view1 .valid').count(), 0);
    const rows = await findingRows();
    const firstSchemaError = rows.findIndex((row) => row[2] === '0001');
    assert.ok(firstSchemaError > 0, JSON.stringify(rows));
    for (const [index, [waar, beschrijving, code]] of rows.entries()) {
      assert.equal(beschrijving, technical);
      if (index < firstSchemaError) {
        assert.notEqual(code, '0001');
        assert.ok(waar.length > 0, 'a finding shows its place');
      } else {
        assert.equal(code, '0001');
        assert.match(waar, /Bsn/, 'a schema error shows the schema message');
      }
    }
    await backToInput();
  });

  test('a SOAP envelope: the tree shows the envelope, type and findings are the inner message\'s', async () => {
    await validate(files.envelope);
    assert.equal(await fieldValue('messageType'), 'WMO301');
    await page.locator('my-view1 .valid', { hasText: 'Dit bericht is geldig!' }).waitFor();
    const rows = await treeRows();
    assert.equal(rows[0][0], 'Verzoek');
    assert.ok(rows.some((row) => row[0] === 'xmlBestand' && row[1].includes('&lt;wmo301:Bericht')));
    await backToInput();
  });

  test('a click on a group highlights the rows under it and its like-named siblings', async () => {
    await validate(files.twoProducts);
    await groupRow('ToegewezenProduct').first().click();
    const highlighted = () => page.locator('my-view1 #tree').evaluate((root) => {
      const names = [];
      const walk = (level) => {
        for (const node of level.shadowRoot.children) {
          if (node.classList.contains('row') && node.classList.contains('highlighted')) {
            names.push(node.querySelector('.name').textContent);
          } else if (node.localName === 'xml-document') {
            walk(node);
          }
        }
      };
      walk(root);
      return names;
    });
    const direct = ['ToewijzingNummer', 'Product', 'ToewijzingIngangsdatum', 'ToewijzingEinddatum', 'Omvang'];
    assert.deepEqual(await highlighted(), [...direct, ...direct]);
    const colour = await page.locator('my-view1 #tree .highlighted').first()
      .evaluate((row) => getComputedStyle(row).color);
    assert.equal(colour, 'rgb(255, 182, 18)');

    // Another group elsewhere: only its rows stay highlighted.
    await groupRow('Naam').click();
    assert.deepEqual(await highlighted(), ['Geslachtsnaam', 'Voorletters']);
    await backToInput();
  });

  test('an unidentified message: an error notice, the overlay gone, still the input state', async () => {
    await errorNoticeAppearsAndInputStays(files.unidentified);
  });

  test('a message whose schema is missing: an error notice, the overlay gone, still the input state', async () => {
    await errorNoticeAppearsAndInputStays(files.withoutSchema);
  });

  test('a failed validation: the result state with an empty type and a table without rows', async () => {
    await validate(files.withoutRuleSheet);
    assert.equal(await fieldValue('fileName'), 'wmo301-valid.xml');
    assert.equal(await fieldValue('messageType'), '');
    assert.equal(await page.locator('my-view1 .valid').count(), 0);
    assert.equal(await page.locator('my-view1 #findings thead th').count(), 3);
    assert.deepEqual(await findingRows(), []);
    assert.equal((await treeRows())[0][0], 'Bericht');
    await backToInput();
  });

  test('a drop of two files is refused and the choice stays', async () => {
    await choose(files.valid);
    const refusal = await page.locator('my-view1 #drop').evaluate((field) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File(['<a/>'], 'een.xml', { type: 'text/xml' }));
      transfer.items.add(new File(['<b/>'], 'twee.xml', { type: 'text/xml' }));
      field.dispatchEvent(new DragEvent('dragenter', { dataTransfer: transfer, bubbles: true, composed: true }));
      const dragging = field.hasAttribute('dragging');
      field.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, composed: true }));
      return { dragging, stillDragging: field.hasAttribute('dragging') };
    });
    assert.deepEqual(refusal, { dragging: true, stillDragging: false });
    await page.locator('my-view1 #dropError', { hasText: 'één bestand' }).waitFor();
    // The field fades into its refused colour.
    await page.waitForFunction(() => {
      const field = document.querySelector('my-app').shadowRoot.querySelector('my-view1').shadowRoot.querySelector('#drop');
      return getComputedStyle(field).backgroundColor === 'rgb(255, 235, 238)';
    });
    assert.deepEqual(await page.locator('my-view1 .file-name').allTextContents(), ['wmo301-valid.xml']);

    // A drop of one file is taken and clears the refusal.
    await page.locator('my-view1 #drop').evaluate((field) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File(['<a/>'], 'een.xml', { type: 'text/xml' }));
      field.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, composed: true }));
    });
    await page.locator('my-view1 .file-name', { hasText: 'een.xml' }).waitFor();
    assert.equal(await page.locator('my-view1 #dropError').textContent(), '');
    const colour = await page.locator('my-view1 .file-name').evaluate((line) => getComputedStyle(line).color);
    assert.equal(colour, 'rgb(33, 150, 243)');
  });
});
