// The footer keys in Chromium, by the DevTools protocol's mouse and touch input: key 11 held for
// 3.3 s executes the exit function once, let go at 2 s nothing; a tap on key 5 executes its
// function; a cancelled touch, another mouse button or a second finger press nothing more.
import assert from 'node:assert/strict';

import { openPage, pageWith, panelsReady, runCases, serve, sleep } from './harness.mjs';

const script = `
window.seen = [];
document.addEventListener('execute-function', (e) => window.seen.push(e.detail.number));
document.addEventListener('contextmenu', (e) => setTimeout(() => window.seen.push(e.defaultPrevented ? 'menu refused' : 'menu')));`;

// The centre of footer key 1 to 11 in the page, by the bar's place and its rule: eleven shares
// of its width.
async function keyCentre(page, key) {
  const bar = await page.evaluate(() => {
    const r = document.querySelector('cleaning-panel').shadowRoot.querySelector('[part~="footer"]').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  return { x: Math.round(bar.left + ((key - 0.5) * bar.width) / 11), y: Math.round(bar.top + bar.height / 2) };
}

async function machine3(browser, touch = false) {
  const server = await serve({
    folders: { '/package/': process.env.SORVANEL_WEB_PACKAGE },
    pages: { '/keys.html': pageWith('<cleaning-panel resolution="1024" machine="3"></cleaning-panel>', { script }) },
  });
  const page = await openPage(browser, server.url('/keys.html'), { touch });
  await panelsReady(page);
  const seen = () => page.evaluate(() => window.seen);
  return { server, page, seen };
}

// Touch points straight through the protocol, for more than one finger and for a cancel.
async function touches(page) {
  const session = await page.createCDPSession();
  return (type, points) => session.send('Input.dispatchTouchEvent', { type, touchPoints: points });
}

async function held(browser, { by, ms }) {
  const { server, page, seen } = await machine3(browser, by === 'touch');
  try {
    const { x, y } = await keyCentre(page, 11);
    if (by === 'touch') await page.touchscreen.touchStart(x, y);
    else {
      await page.mouse.move(x, y);
      await page.mouse.down();
    }
    await sleep(ms);
    if (by === 'touch') await page.touchscreen.touchEnd();
    else await page.mouse.up();
    // Long enough for a countdown that went on to fire, or to fire twice.
    await sleep(ms >= 3000 ? 600 : 3500 - ms);
    return await seen();
  } finally {
    await server.close();
  }
}

await runCases({
  'key 11 held 3.3 s by the mouse': async (b) => assert.deepEqual(await held(b, { by: 'mouse', ms: 3300 }), [1311]),
  'key 11 held 3.3 s by a finger': async (b) => assert.deepEqual(await held(b, { by: 'touch', ms: 3300 }), [1311]),
  'key 11 let go at 2 s by the mouse': async (b) => assert.deepEqual(await held(b, { by: 'mouse', ms: 2000 }), []),
  'key 11 let go at 2 s by a finger': async (b) => assert.deepEqual(await held(b, { by: 'touch', ms: 2000 }), []),

  'a tap on key 5 executes its function, on key 1 (not shown) nothing': async (browser) => {
    const { server, page, seen } = await machine3(browser);
    try {
      for (const key of [5, 1]) {
        const { x, y } = await keyCentre(page, key);
        await page.mouse.click(x, y);
      }
      await sleep(200);
      assert.deepEqual(await seen(), [1305]);
    } finally {
      await server.close();
    }
  },

  'a tap let go of over another key executes nothing': async (browser) => {
    const { server, page, seen } = await machine3(browser);
    try {
      const from = await keyCentre(page, 5), to = await keyCentre(page, 2);
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move(to.x, to.y, { steps: 5 });
      await page.mouse.up();
      await sleep(200);
      assert.deepEqual(await seen(), []);
    } finally {
      await server.close();
    }
  },

  'a cancelled touch is a release without a tap': async (browser) => {
    const { server, page, seen } = await machine3(browser, true);
    try {
      const touch = await touches(page);
      const five = await keyCentre(page, 5), eleven = await keyCentre(page, 11);
      await touch('touchStart', [{ x: five.x, y: five.y, id: 1 }]);
      await touch('touchCancel', []);
      await touch('touchStart', [{ x: eleven.x, y: eleven.y, id: 2 }]);
      await sleep(1500);
      await touch('touchCancel', []);
      await sleep(2300);
      assert.deepEqual(await seen(), []);
    } finally {
      await server.close();
    }
  },

  'two fingers on key 11 press it once; the one that stays holds it': async (browser) => {
    const { server, page, seen } = await machine3(browser, true);
    try {
      const touch = await touches(page);
      const { x, y } = await keyCentre(page, 11);
      await touch('touchStart', [{ x, y, id: 1 }]);
      await sleep(300);
      await touch('touchStart', [{ x, y, id: 1 }, { x: x + 8, y: y + 4, id: 2 }]);
      await sleep(700);
      // The first finger goes; the second holds the key on.
      await touch('touchEnd', [{ x: x + 8, y: y + 4, id: 2 }]);
      await sleep(2400);
      await touch('touchEnd', []);
      await sleep(600);
      assert.deepEqual(await seen(), [1311]);
    } finally {
      await server.close();
    }
  },

  'the right mouse button presses no key and opens no menu': async (browser) => {
    const { server, page, seen } = await machine3(browser);
    try {
      const { x, y } = await keyCentre(page, 11);
      await page.mouse.move(x, y);
      await page.mouse.down({ button: 'right' });
      await sleep(3300);
      await page.mouse.up({ button: 'right' });
      await sleep(300);
      assert.deepEqual(await seen(), ['menu refused']);
    } finally {
      await server.close();
    }
  },
});
