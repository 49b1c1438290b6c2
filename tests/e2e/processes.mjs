/*
 * What the window tests need of processes and ports: the settings ctest hands them, a free
 * loopback port, a child's ready line, its end, and the moment its DevTools endpoint answers.
 */
import http from 'node:http';
import net from 'node:net';
import readline from 'node:readline';

export function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set; run the window tests through ctest`);
  return value;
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
