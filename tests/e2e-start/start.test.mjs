// The real program started headless against the demo release service (holding its replies
// until the test lets them go), its page driven over the DevTools protocol: the resources
// are restored, the page gets "download.start" and then "download.done", a "validate" sent
// through `shell` gets its reply, and SIGTERM ends the program with status 0.
//
// Set by CTest: SORVANI_PROGRAM, SORVANI_E2E_SERVICE, SORVANI_API_PORT, SORVANI_SOURCE_DIR.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { test } from 'node:test';

import {
  devToolsReady, exited, freePort, lineMatching, required, windowEnvironment,
} from '../e2e/processes.mjs';

const sourceDir = required('SORVANI_SOURCE_DIR');

// This folder's own playwright-core ("npm ci" here); until that ran, the same pinned version
// that the pages' tools install serves as well.
function loadPlaywright() {
  for (const manifest of [path.join(sourceDir, 'tests', 'e2e-start', 'package.json'),
    path.join(sourceDir, 'resources', 'web', 'package.json')]) {
    try {
      return createRequire(manifest)('playwright-core');
    } catch {
      // try the next one
    }
  }
  throw new Error('playwright-core is missing: run "npm ci" in tests/e2e-start');
}
const { chromium } = loadPlaywright();
const fixtures = path.join(sourceDir, 'tests', 'fixtures');

// Whether something already listens on the port: the service would share it and answer some
// of the program's requests with another service's certificate.
function portTaken(port) {
  return new Promise((resolve) => {
    const socket = net.connect({ host: '127.0.0.1', port }, () => {
      socket.destroy();
      resolve(true);
    });
    socket.once('error', () => resolve(false));
  });
}

test('the program starts, syncs, validates and ends on SIGTERM', { timeout: 240000 }, async () => {
  const apiPort = Number(required('SORVANI_API_PORT'));
  assert.equal(await portTaken(apiPort), false,
    `another process listens on 127.0.0.1:${apiPort}, the release-service port built into the program`);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'sorvani-e2e-start-'));
  const programFolder = path.join(work, 'program');
  const certificates = path.join(work, 'certificates');
  fs.mkdirSync(programFolder);
  fs.mkdirSync(certificates);
  // A link of its own in a fresh folder: that folder is the program folder and, without
  // APPDATA, the data folder too.
  const program = path.join(programFolder, 'sorvani');
  try {
    fs.linkSync(required('SORVANI_PROGRAM'), program);
  } catch {
    fs.copyFileSync(required('SORVANI_PROGRAM'), program);
    fs.chmodSync(program, 0o755);
  }

  const service = spawn(required('SORVANI_E2E_SERVICE'),
    [String(apiPort), certificates, path.join(fixtures, 'program'),
      path.join(fixtures, 'demo-service', 'codelijsten'), 'First notice of the e2e start'],
    { stdio: ['pipe', 'pipe', 'inherit'] });
  let child;
  let browser;
  let output = '';
  try {
    await lineMatching(service.stdout, /^listening on (\S+)/, 'the demo release service');
    service.stdout.resume();

    const debugPort = await freePort();
    const env = windowEnvironment(debugPort, path.join(certificates, 'ca.pem'),
      { ASAN_OPTIONS: 'detect_leaks=0:new_delete_type_mismatch=0' });
    const log = path.join(work, 'sorvani.log');
    child = spawn(program, ['-v', '-logger-app-name=e2e-start', `-logger-filename=${log}`],
      { cwd: work, env, stdio: ['ignore', 'pipe', 'pipe'] });
    child.stdout.on('data', (chunk) => { output += chunk; });
    child.stderr.on('data', (chunk) => { output += chunk; });

    await devToolsReady(debugPort, child);
    browser = await chromium.connectOverCDP(`http://127.0.0.1:${debugPort}`, { noDefaults: true });
    const context = browser.contexts()[0];
    const page = context.pages().find((p) => p.url().endsWith('/index.html')) ||
      await context.waitForEvent('page', { predicate: (p) => p.url().endsWith('/index.html') });

    // The resources were restored into the data folder, with their checksums.
    assert.equal(page.url(), `file://${programFolder}/resources/app/index.html`);
    const checksums = JSON.parse(fs.readFileSync(path.join(programFolder, 'resources', 'checksums.json'), 'utf8'));
    assert.ok(checksums['resources/app/index.html'], 'the home page has its checksum');

    // While the service holds its replies, "download.start" is all the page has had: the busy
    // overlay it shows stays up.
    await page.waitForFunction(() => {
      const overlay = document.getElementById('busy-overlay');
      return overlay !== null && !overlay.hidden;
    });

    service.stdin.write('release\n');
    // "download.done" hides the overlay and shows its notice, then the service's notice follows.
    await page.waitForFunction(() => document.getElementById('busy-overlay').hidden &&
      document.body.innerText.includes('Downloading completed!'));
    await page.waitForFunction(() => document.body.innerText.includes('First notice of the e2e start'));

    const upload = fs.readFileSync(path.join(fixtures, 'messages', 'iwmo-3.0', 'wmo301-valid.xml')).toString('base64');
    const reply = await page.evaluate((payload) => new Promise((resolve) => {
      shell.sendMessage({ name: 'validate', payload }, resolve);
    }), upload);
    assert.equal(reply.name, 'validate.callback');
    assert.deepEqual(reply.payload, {
      message_type: 'WMO301', is_valid: true, version: '3.0', xsd_errors: null, xslt_errors: null,
    });
    assert.match(output, /^3\.0$/m, 'the version line on standard output');

    const logged = fs.readFileSync(log, 'utf8');
    assert.match(logged, /\[debug\] \[app_name=e2e-start\] Running app built at \S+/);

    await browser.close().catch(() => {});
    browser = undefined;
    child.kill('SIGTERM');
    const end = await exited(child);
    assert.deepEqual(end, { code: 0, signal: null }, output);
  } finally {
    if (browser) await browser.close().catch(() => {});
    if (child && child.exitCode === null && child.signalCode === null) {
      child.kill('SIGKILL');
      await exited(child);
    }
    service.stdin.end();
    await exited(service);
    fs.rmSync(work, { recursive: true, force: true });
  }
});
