// The element as a page sees it: the reports of a start-up that fails, as sorvanel-trace gives
// them for the same set-up; two panels of one page, each with its own state; settings changed
// after the start, said once and not applied; hidden; the host's own parameters by a callback.
import assert from 'node:assert/strict';
import { readdirSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';

import { openPage, pageWith, panelsReady, runCases, serve, sleep, traceOf } from './harness.mjs';

const script = `
window.seen = [];
for (const type of ['execute-function', 'error-reported', 'message-box'])
  document.addEventListener(type, (e) => window.seen.push({ type, panel: e.target.id, detail: e.detail, bubbles: e.bubbles,
                                                            composed: e.composed }));`;

const examples = join(process.env.SORVANEL_SOURCE_DIR, 'examples');

function filesOf(folder) {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    return statSync(path).isDirectory() ? filesOf(path) : [path];
  });
}

async function panelPage(browser, body, { touch = false, width, folders = {}, pages = {} } = {}) {
  const server = await serve({
    folders: { '/package/': process.env.SORVANEL_WEB_PACKAGE, ...folders },
    pages: { '/page.html': pageWith(body, { script }), ...pages },
  });
  const page = await openPage(browser, server.url('/page.html'), { touch, width });
  await panelsReady(page);
  return { server, page, seen: () => page.evaluate(() => window.seen) };
}

async function keyCentre(page, panel, key) {
  const bar = await page.evaluate((id) => {
    const r = document.getElementById(id).shadowRoot.querySelector('[part~="footer"]').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  }, panel);
  return { x: Math.round(bar.left + ((key - 0.5) * bar.width) / 11), y: Math.round(bar.top + bar.height / 2) };
}

await runCases({
  'a start-up failure reaches error-reported as sorvanel-trace reports it': async (browser) => {
    // examples/machine-no-number.scenario: resolution 1024, machine "drei", the examples' tree.
    const tree = join(examples, 'tree');
    const list = JSON.stringify(filesOf(tree).map((f) => relative(tree, f)));
    const { server, page, seen } = await panelPage(browser,
      '<cleaning-panel id="a" resolution="1024" machine="drei" tree="/tree/tree.json"></cleaning-panel>',
      { folders: { '/tree/': tree }, pages: { '/tree/tree.json': list } });
    try {
      const expected = (await traceOf(join(examples, 'machine-no-number.scenario')))
        .filter((line) => line.call === 'ErrorMessenger.ErrMessage')
        .map(({ args: [number, description, source, procedure, first] }) => ({ number, description, source, procedure, first }));
      assert.equal(expected.length, 1);
      const reported = (await seen()).filter((e) => e.type === 'error-reported');
      assert.deepEqual(reported.map((e) => e.detail), expected);
      assert.ok(reported.every((e) => e.bubbles && e.composed && e.panel === 'a'));
      // Nobody prevented it: the report line is on the console.
      assert.ok(page.logged.includes('warn: cleaning-panel: error 13 "Type mismatch" from Sorvanel in UserControl_Initialize (first report)'),
                page.logged.join('\n'));
    } finally {
      await server.close();
    }
  },

  'two panels of one page keep their own state': async (browser) => {
    const { server, page, seen } = await panelPage(browser,
      '<cleaning-panel id="three" resolution="800" machine="3"></cleaning-panel>' +
      '<cleaning-panel id="one" resolution="800" machine="1"></cleaning-panel>', { touch: true, width: 1700 });
    try {
      const session = await page.createCDPSession();
      const touch = (type, points) => session.send('Input.dispatchTouchEvent', { type, touchPoints: points });
      // Key 11 held on the first by the mouse; meanwhile a finger taps key 1 of the second,
      // which only machine 1 shows, and holds the second's key 11 for a second.
      const eleven = await keyCentre(page, 'three', 11), one = await keyCentre(page, 'one', 1);
      const otherEleven = await keyCentre(page, 'one', 11);
      await page.mouse.move(eleven.x, eleven.y);
      await page.mouse.down();
      await sleep(500);
      await touch('touchStart', [{ x: one.x, y: one.y, id: 1 }]);
      await touch('touchEnd', []);
      await touch('touchStart', [{ x: otherEleven.x, y: otherEleven.y, id: 2 }]);
      await sleep(1000);
      await touch('touchEnd', []);
      await sleep(2000);
      await page.mouse.up();
      await sleep(600);
      const executed = (await seen()).filter((e) => e.type === 'execute-function').map((e) => [e.panel, e.detail.number]);
      assert.deepEqual(executed, [['one', 1101], ['three', 1311]]);
    } finally {
      await server.close();
    }
  },

  'a setting changed after the start changes nothing and is said once': async (browser) => {
    const { server, page, seen } = await panelPage(browser, '<cleaning-panel id="a" resolution="1024"></cleaning-panel>');
    try {
      await page.evaluate(() => {
        const panel = document.getElementById('a');
        panel.setAttribute('machine', '1');
        panel.machine = 2;
        panel.resolution = 800;
        panel.parameters = { 'Ch-1.intern<.aktuelle_maschine>': 4 };
        panel.parameters = {};
      });
      const late = page.logged.filter((l) => l.includes('set after the panel started'));
      assert.deepEqual(late, [
        'warn: cleaning-panel: machine set after the panel started does not change it',
        'warn: cleaning-panel: resolution set after the panel started does not change it',
        'warn: cleaning-panel: parameters set after the panel started does not change it',
      ]);
      assert.equal(await page.evaluate(() => document.getElementById('a').getBoundingClientRect().width), 1024);
      // Still machine 3: its exit function, and key 5 of machine 3.
      const five = await keyCentre(page, 'a', 5);
      await page.mouse.click(five.x, five.y);
      await sleep(200);
      assert.deepEqual((await seen()).map((e) => e.detail.number), [1305]);
    } finally {
      await server.close();
    }
  },

  'hidden hides the panel; shown again it is as it was': async (browser) => {
    const { server, page } = await panelPage(browser, '<cleaning-panel id="a" resolution="800" hidden></cleaning-panel>');
    try {
      const size = () => page.evaluate(() => {
        const r = document.getElementById('a').getBoundingClientRect();
        return [r.width, r.height];
      });
      assert.deepEqual(await size(), [0, 0]);
      await page.evaluate(() => (document.getElementById('a').hidden = false));
      assert.deepEqual(await size(), [800, 600]);
    } finally {
      await server.close();
    }
  },

  "the host's own parameters by a callback, the parameters object beneath it": async (browser) => {
    const { server, page, seen } = await panelPage(browser, '');
    try {
      await page.evaluate(() => {
        const panel = document.createElement('cleaning-panel');
        panel.id = 'a';
        panel.parameters = { 'parameter<.aufloesung>': 800, 'Ch-1.intern<.aktuelle_maschine>': 1 };
        window.asked = [];
        panel.getParameter = (name) => {
          window.asked.push(name);
          if (name === 'Ch-1.param_client<.hintergrundgrafik>') throw new Error('the host is down');
          return name === 'Ch-1.intern<.aktuelle_maschine>' ? 2 : undefined;
        };
        document.body.append(panel);
        return panel.ready;
      });
      // Machine 2 from the callback (key 1 of machine 2: 1201), 800 from the object; the
      // callback's failure reported as the host service's.
      const one = await keyCentre(page, 'a', 1);
      await page.mouse.click(one.x, one.y);
      await sleep(200);
      const events = await seen();
      assert.deepEqual(events.filter((e) => e.type === 'execute-function').map((e) => e.detail.number), [1201]);
      const reports = events.filter((e) => e.type === 'error-reported').map((e) => e.detail);
      assert.deepEqual(reports.map((r) => [r.number, r.description, r.source]), [[51, 'the host is down', 'ParameterService']]);
      assert.ok((await page.evaluate(() => window.asked)).includes('Ch-1.intern<.aktuelle_maschine>'));
      assert.equal(await page.evaluate(() => document.getElementById('a').getBoundingClientRect().width), 800);
    } finally {
      await server.close();
    }
  },

  'a panel taken out of the page in its own event ends there': async (browser) => {
    const { server, page, seen } = await panelPage(browser, '');
    try {
      // A start-up that reports its machine, then its resolution, then shows a box for its
      // missing picture; the page takes the panel out at the first report, so nothing more comes.
      await page.evaluate(() => {
        document.addEventListener('error-reported', (e) => e.target.remove());
        const panel = document.createElement('cleaning-panel');
        panel.id = 'a';
        for (const [name, value] of [['resolution', 'abc'], ['machine', 'drei'], ['background-picture', '']])
          panel.setAttribute(name, value);
        panel.tree = {};
        // Heard on the element itself: one taken out of the document has no document to bubble to.
        window.heard = [];
        for (const type of ['error-reported', 'message-box']) panel.addEventListener(type, () => window.heard.push(type));
        document.body.append(panel);
      });
      await sleep(1000);
      assert.deepEqual(await page.evaluate(() => window.heard), ['error-reported']);
      assert.deepEqual((await seen()).map((e) => e.type), ['error-reported']);
      assert.equal(await page.evaluate(() => document.querySelector('cleaning-panel')), null);
      assert.deepEqual(page.errors, []);
    } finally {
      await server.close();
    }
  },
});
