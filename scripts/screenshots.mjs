// Saves the main view's input state and a result state as PNG files in the given folder.
import path from 'node:path';
import { startSession, fixtures } from '../tests/e2e/harness.mjs';

const out = path.resolve(process.argv[2] || 'docs');
const session = await startSession();
try {
  const { page } = session;
  session.release();
  await page.locator('#notice-strip .notice', { hasText: 'Downloading completed!' }).waitFor();
  await page.locator('#busy-overlay').waitFor({ state: 'hidden' });
  // The notices close themselves; the pictures show the view alone.
  await page.waitForFunction(() => document.querySelectorAll('#notice-strip .notice').length === 0);

  await page.locator('my-view1 #picker input')
    .setInputFiles(path.join(fixtures.e2e, 'wmo301-findings-and-schema-errors.xml'));
  await page.screenshot({ path: path.join(out, 'input-state.png') });

  await page.locator('my-view1 #validate').click();
  await page.locator('my-view1 #resultState').waitFor({ state: 'visible' });
  await page.locator('my-view1 #findings tbody tr').first().waitFor();
  await page.screenshot({ path: path.join(out, 'result-state.png') });
  console.log(`screenshots: wrote ${path.join(out, 'input-state.png')} and ${path.join(out, 'result-state.png')}`);
} finally {
  await session.stop();
}
