/*
 * What the window tests need of processes and ports: the settings ctest hands them, a free
 * loopback port, the headless window's environment, a child's ready line, its end, and the
 * moment its DevTools endpoint answers.
 */
import http from 'node:http';
import net from 'node:net';
import readline from 'node:readline';

export function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set; run the window tests through ctest`);
  return value;
}

// The environment of the real window run headless and driven over CDP on `debugPort`, trusting
// the demo release service's test authority `caFile`. Without APPDATA the data folder is the
// program's own folder.
export function windowEnvironment(debugPort, caFile, extra = {}) {
  const env = {
    ...process.env,
    QT_QPA_PLATFORM: 'offscreen',
    QTWEBENGINE_DISABLE_SANDBOX: '1',
    // The pages' web-font request fails at once instead of waiting on a network that is not
    // there.
    QTWEBENGINE_CHROMIUM_FLAGS:
      '--disable-gpu --host-resolver-rules="MAP fonts.googleapis.com ~NOTFOUND, MAP fonts.gstatic.com ~NOTFOUND"',
    QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${debugPort}`,
    SSL_CERT_FILE: caFile,
    ...extra,
  };
  delete env.APPDATA;
  return env;
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

/* Resolves with the first line of the stream that matches, rejects when it ends first. */
export function lineMatching(stream, pattern, what) {
  return new Promise((resolve, reject) => {
    const lines = readline.createInterface({ input: stream });
    lines.on('line', (line) => {
      const match = pattern.exec(line);
      if (match) {
        resolve(match);
        lines.close();
      }
    });
    lines.on('close', () => reject(new Error(`${what} ended before it was ready`)));
  });
}

/* Resolves with the child's exit status and signal once it has ended. */
export function exited(child) {
  if (child.exitCode !== null || child.signalCode !== null) {
    return Promise.resolve({ code: child.exitCode, signal: child.signalCode });
  }
  return new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
}

/* Asks the DevTools endpoint until it answers; each refused try is retried at once. */
export async function devToolsReady(port, program) {
  for (;;) {
    if (program.exitCode !== null || program.signalCode !== null) {
      throw new Error(`the program ended (status ${program.exitCode}) before its page could be attached`);
    }
    const answered = await new Promise((resolve) => {
      const request = http.get({ host: '127.0.0.1', port, path: '/json/version' }, (response) => {
        response.resume();
        resolve(response.statusCode === 200);
      });
      request.on('error', () => resolve(false));
    });
    if (answered) return;
    await new Promise((resolve) => setImmediate(resolve));
  }
}
