// The logo image that the main view centres above its header band: its artwork must sit in
// the middle of its own canvas, or the centred image shows it off to one side.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const logo = path.resolve(path.dirname(new URL(import.meta.url).pathname),
  '..', '..', 'resources', 'app', 'images', 'logomorvik.png');

function paeth(left, up, upLeft) {
  const p = left + up - upLeft;
  const pa = Math.abs(p - left);
  const pb = Math.abs(p - up);
  const pc = Math.abs(p - upLeft);
  if (pa <= pb && pa <= pc) return left;
  return pb <= pc ? up : upLeft;
}

/* An 8-bit RGBA, non-interlaced PNG as { width, height, pixels } (4 bytes a pixel). */
function readRgbaPng(bytes) {
  assert.equal(bytes.subarray(0, 8).toString('latin1'), '\x89PNG\r\n\x1a\n', 'a PNG signature');
  let header;
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.subarray(at + 4, at + 8).toString('latin1');
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') header = body;
    if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const width = header.readUInt32BE(0);
  const height = header.readUInt32BE(4);
  assert.deepEqual([header[8], header[9], header[12]], [8, 6, 0], 'bit depth 8, RGBA, not interlaced');

  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * 4;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const left = x >= 4 ? pixels[y * stride + x - 4] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const upLeft = x >= 4 && y > 0 ? pixels[(y - 1) * stride + x - 4] : 0;
      const predicted = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
      pixels[y * stride + x] = (line[x] + predicted) & 0xff;
    }
  }
  return { width, height, pixels };
}

/* The smallest box that holds every pixel that is not fully transparent. */
function artworkBox({ width, height, pixels }) {
  const box = { left: width, right: -1, top: height, bottom: -1 };
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      if (pixels[(y * width + x) * 4 + 3] === 0) continue;
      box.left = Math.min(box.left, x);
      box.right = Math.max(box.right, x);
      box.top = Math.min(box.top, y);
      box.bottom = Math.max(box.bottom, y);
    }
  }
  return box;
}

test('the logo is 1600 by 278 with its artwork centred on the canvas', () => {
  const image = readRgbaPng(fs.readFileSync(logo));
  assert.deepEqual([image.width, image.height], [1600, 278]);
  const box = artworkBox(image);
  assert.ok(box.right > box.left, 'the logo holds artwork');
  // Within two canvas pixels: less than one pixel of the 520-pixel-wide image on the page.
  const offCentre = (box.left + box.right + 1) / 2 - image.width / 2;
  assert.ok(Math.abs(offCentre) <= 2, `the artwork spans x ${box.left}..${box.right}, ${offCentre} px off the middle`);
  const offMiddle = (box.top + box.bottom + 1) / 2 - image.height / 2;
  assert.ok(Math.abs(offMiddle) <= 2, `the artwork spans y ${box.top}..${box.bottom}, ${offMiddle} px off the middle`);
});
