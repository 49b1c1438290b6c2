// Starts the real program in a folder of its own, headless, against the held demo release
// service, and attaches Playwright to its page over the DevTools protocol.
//
// Set by CTest: SORVANI_PROGRAM (the program), SORVANI_E2E_SERVICE (the held service),
// SORVANI_API_PORT (the port of the release-service address built into the program),
// SORVANI_SOURCE_DIR.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

import {
  devToolsReady, exited, freePort, lineMatching, required, windowEnvironment,
} from './processes.mjs';

export const sourceDir = process.env.SORVANI_SOURCE_DIR ||
  path.resolve(path.dirname(new URL(import.meta.url).pathname), '..', '..');
const require = createRequire(path.join(sourceDir, 'resources', 'web', 'package.json'));
const { chromium } = require('playwright-core');

export const fixtures = {
  program: path.join(sourceDir, 'tests', 'fixtures', 'program'),
  messages: path.join(sourceDir, 'tests', 'fixtures', 'messages'),
  codeLists: path.join(sourceDir, 'tests', 'fixtures', 'demo-service', 'codelijsten'),
  e2e: path.join(sourceDir, 'tests', 'e2e', 'fixtures'),
};

/*
 * One run of the program: a fresh program folder and data folder, the demo service holding
 * its replies until `release()`, and `page`, the window's page attached over CDP.
 */
export async function startSession({ fixtureFolder = fixtures.program, notices = [] } = {}) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'sorvani-e2e-'));
  const programFolder = path.join(work, 'program');
  const certificates = path.join(work, 'certificates');
  fs.mkdirSync(programFolder);
  fs.mkdirSync(certificates);
  const program = path.join(programFolder, 'sorvani');
  // The program folder is the folder of the program's path: a link of its own there.
  try {
    fs.linkSync(required('SORVANI_PROGRAM'), program);
  } catch (error) {
    fs.copyFileSync(required('SORVANI_PROGRAM'), program);
    fs.chmodSync(program, 0o755);
  }

  const service = spawn(required('SORVANI_E2E_SERVICE'),
    [required('SORVANI_API_PORT'), certificates, fixtureFolder, fixtures.codeLists, ...notices],
    { stdio: ['pipe', 'pipe', 'inherit'] });
  try {
    await lineMatching(service.stdout, /^listening on (\S+)/, 'the demo release service');
  } catch (error) {
    service.kill('SIGKILL');
    fs.rmSync(work, { recursive: true, force: true });
    throw error;
  }
  service.stdout.resume();

  const debugPort = await freePort();
  const env = windowEnvironment(debugPort, path.join(certificates, 'ca.pem'));
  const child = spawn(program, ['-logger-filename=' + path.join(work, 'sorvani.log')],
    { cwd: programFolder, env, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  child.stdout.on('data', (chunk) => { output += chunk; });
  child.stderr.on('data', (chunk) => { output += chunk; });

  let browser;
  try {
    await devToolsReady(debugPort, child);
    browser = await chromium.connectOverCDP(`http://127.0.0.1:${debugPort}`, { noDefaults: true });
  } catch (error) {
    child.kill('SIGKILL');
    service.kill('SIGKILL');
    fs.rmSync(work, { recursive: true, force: true });
    throw new Error(`${error.message}\n${output}`);
  }
  const context = browser.contexts()[0];
  const page = context.pages().find((p) => p.url().endsWith('/index.html')) ||
    await context.waitForEvent('page', { predicate: (p) => p.url().endsWith('/index.html') });

  return {
    page,
    programFolder,
    output: () => output,
    release() {
      service.stdin.write('release\n');
    },
    async stop() {
      await browser.close().catch(() => {});
      child.kill('SIGTERM');
      const { code: status } = await exited(child);
      service.stdin.end();
      await exited(service);
      fs.rmSync(work, { recursive: true, force: true });
      return status;
    },
  };
}
