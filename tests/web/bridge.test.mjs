// The bridge script's handling of the shell's messages and of the two requests, with the
// page helpers and the messaging object recorded instead of drawn.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { appDir } from './load-parser.mjs';

const source = fs.readFileSync(path.join(appDir, 'static', 'js', 'index.js'), 'utf8');

function bridge() {
  const calls = [];
  const record = (name) => (...args) => calls.push([name, ...args]);
  const listeners = {};
  const context = vm.createContext({
    calls,
    console: { error: record('console.error') },
    busyOverlay: { init: record('overlay.init'), show: record('overlay.show'), hide: record('overlay.hide') },
    modalBox: { init: record('modal.init'), setContent: (block) => calls.push(['modal.setContent', block.innerHTML]), show: record('modal.show') },
    noticeStrip: { init: record('notices.init'), info: record('notices.info'), error: record('notices.error') },
    document: {
      addEventListener: (name, listener) => { listeners[name] = listener; },
      createElement: () => ({ innerHTML: '' }),
    },
    shell: {
      handler: null,
      replies: {},
      onMessage(handler) { if (!this.handler) this.handler = handler; },
      sendMessage(message, callback) { calls.push(['send', message.name, message.payload]); callback(this.replies[message.name]); },
    },
  });
  vm.runInContext(source, context);
  const index = vm.runInContext('index', context);
  return { index, calls, listeners, shell: context.shell };
}

describe('the bridge script', () => {
  test('init sets the helpers up in order and listens once the shell is ready', () => {
    const { index, calls, listeners, shell } = bridge();
    index.init();
    assert.deepEqual(calls.map((c) => c[0]), ['overlay.init', 'modal.init', 'notices.init']);
    assert.equal(shell.handler, null);
    listeners['shell-ready']();
    assert.equal(typeof shell.handler, 'function');
  });

  const cases = [
    ['about', 'MORVIK <b>PLENDO</b> 1.1.', [['modal.setContent', 'MORVIK <b>PLENDO</b> 1.1.'], ['modal.show']], { payload: 'payload' }],
    ['download.start', 'Downloading latest validation files, please wait!',
      [['notices.info', 'Downloading latest validation files, please wait!'], ['overlay.show']], undefined],
    ['download.error', "Failed updating 'codelijsten': EOF",
      [['console.error', "Failed updating 'codelijsten': EOF"], ['notices.error', "Failed updating 'codelijsten': EOF"], ['overlay.hide']], undefined],
    ['download.done', 'Downloading completed!', [['notices.info', 'Downloading completed!'], ['overlay.hide']], undefined],
    ['Download.done', 'x', [], undefined],
    ['validate', 'x', [], undefined],
  ];
  for (const [name, payload, expected, answer] of cases) {
    test(`the message "${name}"`, () => {
      const { index, calls, shell } = bridge();
      index.listen();
      const result = shell.handler({ name, payload });
      assert.deepEqual(JSON.parse(JSON.stringify(calls)), expected);
      assert.deepEqual(result === undefined ? undefined : JSON.parse(JSON.stringify(result)), answer);
    });
  }

  test('a second "about" replaces the box content', () => {
    const { index, calls, shell } = bridge();
    index.listen();
    shell.handler({ name: 'about', payload: 'een' });
    shell.handler({ name: 'about', payload: 'twee' });
    assert.deepEqual(calls.filter((c) => c[0] === 'modal.setContent').map((c) => c[1]), ['een', 'twee']);
  });

  test('the requests give the reply\'s payload whatever its name', async () => {
    const { index, calls, shell } = bridge();
    shell.replies.parsexsd = { name: 'parsexsd.callback', payload: { base: '', target: '' } };
    shell.replies.validate = { name: 'error', payload: 'failed to parse input from file: failed to parse schema' };
    assert.deepEqual(JSON.parse(JSON.stringify(await index.parseXSD('PD94'))), { base: '', target: '' });
    assert.equal(await index.validate('PD94'), 'failed to parse input from file: failed to parse schema');
    assert.deepEqual(calls, [['send', 'parsexsd', 'PD94'], ['send', 'validate', 'PD94']]);
  });
});
