// The panel's pixels in Chromium, checked as the offscreen Qt tests check the widget panel's:
// the bevel frame's rows and columns at 1024 × 768 (at device pixel ratios 1 and 2), the host's
// background picture over the whole panel and over a part of it, a missing picture, and the
// cloth moving between two pictures.
import assert from 'node:assert/strict';
import { join } from 'node:path';

import { openPage, pageWith, panelsReady, pixelsOf, runCases, serve, sleep } from './harness.mjs';

const White = [255, 255, 255], Grey = [128, 128, 128], Back = [192, 192, 192];

// The pattern the Qt tests write: a colour for every pixel.
const patternAt = (x, y) => [x % 256, y % 256, Math.floor(x / 256) * 50 + Math.floor(y / 256) * 20];

// A 24-bit bitmap of the pattern, bottom-up, rows padded to four bytes.
function patternBitmap(width, height) {
  const row = Math.ceil((width * 3) / 4) * 4;
  const bytes = new Uint8Array(54 + row * height);
  const view = new DataView(bytes.buffer);
  bytes.set([0x42, 0x4d]);
  view.setUint32(2, bytes.length, true);
  view.setUint32(10, 54, true);
  view.setUint32(14, 40, true);
  view.setInt32(18, width, true);
  view.setInt32(22, height, true);
  view.setUint16(26, 1, true);
  view.setUint16(28, 24, true);
  view.setUint32(34, row * height, true);
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) {
      const [r, g, b] = patternAt(x, y);
      bytes.set([b, g, r], 54 + (height - 1 - y) * row + x * 3);
    }
  return bytes;
}

const script = `
window.seen = [];
document.addEventListener('message-box', (e) => window.seen.push(e.detail.text));
window.panelWithTree = (attributes, tree) => {
  const panel = document.createElement('cleaning-panel');
  for (const [name, value] of Object.entries(attributes)) panel.setAttribute(name, value);
  panel.tree = tree;
  document.body.append(panel);
  return panel.ready;
};`;

async function framePixels(browser, ratio, { startAt = ratio } = {}) {
  const server = await serve({
    folders: { '/package/': process.env.SORVANEL_WEB_PACKAGE },
    pages: { '/frame.html': pageWith('<cleaning-panel resolution="1024" seed="3"></cleaning-panel>') },
  });
  try {
    const page = await openPage(browser, server.url('/frame.html'), { ratio: startAt });
    await panelsReady(page);
    if (startAt !== ratio) {
      // A screen of another density: the panel draws again at its device pixels.
      await page.setViewport({ width: 1400, height: 1100, deviceScaleFactor: ratio });
      await sleep(300);
    }
    const img = await pixelsOf(page, { x: 0, y: 0, width: 1024, height: 768 });
    assert.equal(img.width, 1024 * ratio);
    // Every device pixel of a panel pixel.
    const at = (x, y) => {
      const first = img.at(x * ratio, y * ratio);
      for (let dy = 0; dy < ratio; ++dy)
        for (let dx = 0; dx < ratio; ++dx) assert.deepEqual(img.at(x * ratio + dx, y * ratio + dy), first, `(${x}, ${y}) is one colour`);
      return first;
    };
    // Top band at 2235 × 0.75 and +15 twips, bottom band at 10271 and 10256 twips.
    for (const x of [2, 300, 1021]) {
      assert.deepEqual(at(x, 111), Back, `(${x}, 111)`);
      assert.deepEqual(at(x, 112), White, `(${x}, 112)`);
      assert.deepEqual(at(x, 113), White, `(${x}, 113)`);
      assert.deepEqual(at(x, 114), Back, `(${x}, 114)`);
      assert.deepEqual(at(x, 683), Back, `(${x}, 683)`);
      assert.deepEqual(at(x, 684), Grey, `(${x}, 684)`);
      assert.deepEqual(at(x, 685), Grey, `(${x}, 685)`);
      assert.deepEqual(at(x, 686), Back, `(${x}, 686)`);
    }
    // Left at 0 and 15 twips, right on the last two columns (X2 - 15 and X2 - 30).
    for (const y of [115, 400, 682]) {
      assert.deepEqual(at(0, y), White, `(0, ${y})`);
      assert.deepEqual(at(1, y), White, `(1, ${y})`);
      assert.deepEqual(at(2, y), Back, `(2, ${y})`);
      assert.deepEqual(at(1021, y), Back, `(1021, ${y})`);
      assert.deepEqual(at(1022, y), Grey, `(1022, ${y})`);
      assert.deepEqual(at(1023, y), Grey, `(1023, ${y})`);
    }
    // The mitred corners: later strokes over earlier ones, inner strokes shortened.
    assert.deepEqual(at(1023, 112), White);
    assert.deepEqual(at(1023, 113), Grey);
    assert.deepEqual(at(1022, 113), White);
    assert.deepEqual(at(0, 685), White);
    assert.deepEqual(at(1, 685), Grey);
    assert.deepEqual(at(500, 400), Back);
    assert.deepEqual(page.errors, []);
  } finally {
    await server.close();
  }
}

async function pictureBackground(browser, picture) {
  const server = await serve({ folders: { '/package/': process.env.SORVANEL_WEB_PACKAGE }, pages: { '/p.html': pageWith('', { script }) } });
  try {
    const page = await openPage(browser, server.url('/p.html'));
    const bitmap = patternBitmap(picture.width, picture.height);
    await page.evaluate((bytes) => window.panelWithTree({ resolution: '800', 'background-picture': '' },
                                                       { 'Standard/service_800.bmp': new Uint8Array(bytes) }), Array.from(bitmap));
    const img = await pixelsOf(page, { x: 0, y: 0, width: 800, height: 600 });
    assert.deepEqual(await page.evaluate(() => window.seen), [], 'no message box');
    // Under the transparent heading, in the middle, and on the row the frame would take.
    for (const [x, y] of [[150, 70], [400, 300], [5, 87], [400, 87], [1, 300]]) {
      const onPicture = x < picture.width && y < picture.height;
      assert.deepEqual(img.at(x, y), onPicture ? patternAt(x, y) : Back, `(${x}, ${y})`);
    }
    const last = [picture.width - 1, Math.min(picture.height - 1, 500)];
    assert.deepEqual(img.at(...last), patternAt(...last));
  } finally {
    await server.close();
  }
}

await runCases({
  'the bevel frame at 1024 × 768': (browser) => framePixels(browser, 1),
  'the bevel frame at 1024 × 768, device pixel ratio 2': (browser) => framePixels(browser, 2),
  'the bevel frame at 1024 × 768, the ratio changed from 1 to 2': (browser) => framePixels(browser, 2, { startAt: 1 }),
  'a background picture of the whole screen': (browser) => pictureBackground(browser, { width: 800, height: 600 }),
  'a background picture smaller than the panel': (browser) => pictureBackground(browser, { width: 200, height: 100 }),

  'a missing picture is a message box, over the plain back colour': async (browser) => {
    const server = await serve({ folders: { '/package/': process.env.SORVANEL_WEB_PACKAGE }, pages: { '/p.html': pageWith('', { script }) } });
    try {
      const page = await openPage(browser, server.url('/p.html'));
      await page.evaluate(() => window.panelWithTree({ resolution: '1024', 'background-picture': '' }, {}));
      const seen = await page.evaluate(() => window.seen);
      assert.equal(seen.length, 1);
      assert.match(seen[0], /^Picture '\/trees\/\d+\/standard\/service_1024\.bmp' can not be loaded !$/);
      // Nobody took the event: the panel shows the box itself, with an OK that closes it.
      const box = await page.evaluateHandle(() => document.querySelector('cleaning-panel').shadowRoot.querySelector('[part~="message-box"]'));
      assert.equal(await box.evaluate((b) => !b.hidden && b.textContent.startsWith('Picture')), true);
      await box.evaluate((b) => b.querySelector('button').click());
      assert.equal(await box.evaluate((b) => b.hidden), true);
      const img = await pixelsOf(page, { x: 0, y: 0, width: 1024, height: 768 });
      assert.deepEqual(img.at(300, 112), Back);
      assert.deepEqual(img.at(0, 400), Back);
    } finally {
      await server.close();
    }
  },

  'the cloth moves between two pictures': async (browser) => {
    const server = await serve({
      folders: { '/package/': process.env.SORVANEL_WEB_PACKAGE },
      pages: { '/p.html': pageWith('<cleaning-panel resolution="1024" seed="3"></cleaning-panel>') },
    });
    try {
      const page = await openPage(browser, server.url('/p.html'));
      await panelsReady(page);
      // The README's picture, as sorvanel's: seed 3, ten ticks on.
      await sleep(1050);
      await page.screenshot({ path: join(process.env.SORVANEL_BUILD, 'sorvanel-web-1024x768.png'),
                              clip: { x: 0, y: 0, width: 1024, height: 768 } });
      const work = { x: 0, y: 115, width: 1024, height: 568 };
      const pictures = [];
      for (const wait of [250, 400]) {
        await sleep(wait);
        pictures.push(await pixelsOf(page, work));
      }
      // Where the cloth is: the pixels that are neither the back colour nor a bubble's pale blue.
      const clothAt = (img) => {
        let sumX = 0, count = 0;
        for (let y = 0; y < img.height; y += 2)
          for (let x = 0; x < img.width; x += 2) {
            const [r, g, b] = img.at(x, y);
            if (b > 200 && r < 190) { sumX += x; ++count; }
          }
        return { count, x: sumX / count };
      };
      const [before, after] = pictures.map(clothAt);
      assert.ok(before.count > 2000 && after.count > 2000, `the cloth is shown (${before.count}, ${after.count} pixels)`);
      assert.ok(Math.abs(before.x - after.x) > 3, `the cloth moved (${before.x} to ${after.x})`);
    } finally {
      await server.close();
    }
  },
});
