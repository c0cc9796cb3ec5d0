// The web platform's figures, printed as a table (no test: nothing here fails on a time):
// the plain and the reset step in a page against the same steps natively, the page's start-up to
// the panel's first frame, the sizes of the module, and the share of a processor core the page
// takes while the panel animates.
//   node figures.mjs --steps DIR_OF_THE_WASM_STEP_FIGURES [--native NATIVE_STEP_FIGURES]
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, gzipSync } from 'node:zlib';

import { launch, openPage, pageWith, panelsReady, serve, sleep } from './harness.mjs';

const option = (name) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : undefined;
};
const stepsDir = option('--steps');
const native = option('--native');
const packageDir = process.env.SORVANEL_WEB_PACKAGE;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const stepsOf = (text) => Object.fromEntries([...text.matchAll(/^(plain|reset) step ([\d.]+) ns$/gm)].map((m) => [m[1], Number(m[2])]));
const rows = [];
const row = (what, value, note = '') => rows.push([what, value, note]);

const server = await serve({
  folders: { '/package/': packageDir, '/figures/': stepsDir },
  pages: {
    '/steps.html': `<!doctype html><meta charset="utf-8"><script type="module">
      import make from '/figures/sorvanel-step-figures.js';
      const lines = [];
      make({ print: (l) => lines.push(l) }).then(() => { window.lines = lines.join('\\n'); });
    </script>`,
    '/panel.html': pageWith('<cleaning-panel resolution="1024" machine="3"></cleaning-panel>', {
      script: `document.querySelector('cleaning-panel').ready.then(() => { window.firstFrame = performance.now(); });`,
    }),
  },
});

try {
  // The steps: in Chromium, and natively.
  let page = null;
  const browser = await launch();
  try {
    page = await openPage(browser, server.url('/steps.html'));
    await page.waitForFunction(() => window.lines !== undefined, { timeout: 120000 });
    const inPage = stepsOf(await page.evaluate(() => window.lines));
    const atHome = native && existsSync(native) ? stepsOf(execFileSync(native, { encoding: 'utf8' })) : null;
    for (const kind of ['plain', 'reset']) {
      row(`${kind} step in the page`, `${inPage[kind].toFixed(0)} ns`,
          atHome ? `native ${atHome[kind].toFixed(0)} ns, ${(inPage[kind] / atHome[kind]).toFixed(2)} times` : 'no native build given');
    }
  } finally {
    await browser.close();
  }

  // The start-up, in a fresh browser each time: from the page's start to the panel's first frame.
  const startups = [];
  for (let i = 0; i < 5; ++i) {
    const fresh = await launch();
    try {
      const p = await openPage(fresh, server.url('/panel.html'));
      await panelsReady(p);
      await p.waitForFunction(() => window.firstFrame !== undefined);
      startups.push(await p.evaluate(() => window.firstFrame));
    } finally {
      await fresh.close();
    }
  }
  row('page start to the first frame', `${median(startups).toFixed(0)} ms`,
      `median of 5 fresh browsers (${Math.min(...startups).toFixed(0)} to ${Math.max(...startups).toFixed(0)} ms)`);

  for (const file of ['sorvanel.wasm', 'sorvanel.js', 'cleaning-panel.js']) {
    const bytes = readFileSync(join(packageDir, file));
    row(file, `${(bytes.length / 1024).toFixed(0)} KB`,
        `gzip ${(gzipSync(bytes, { level: 9 }).length / 1024).toFixed(0)} KB, brotli ${(brotliCompressSync(bytes).length / 1024).toFixed(0)} KB`);
  }

  // The processor while the panel animates for 10 s, from Chromium's own count of each process's time.
  const animating = await launch();
  try {
    const p = await openPage(animating, server.url('/panel.html'));
    await panelsReady(p);
    await sleep(1000);
    const session = await animating.target().createCDPSession();
    const times = async () => (await session.send('SystemInfo.getProcessInfo')).processInfo;
    const metrics = await p.createCDPSession();
    await metrics.send('Performance.enable');
    const taskTime = async () => (await metrics.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const before = await times(), tasksBefore = await taskTime(), start = Date.now();
    await sleep(10000);
    const after = await times(), tasksAfter = await taskTime(), seconds = (Date.now() - start) / 1000;
    const share = (type) => {
      const sum = (list) => list.filter((q) => q.type === type).reduce((s, q) => s + q.cpuTime, 0);
      return (100 * (sum(after) - sum(before))) / seconds;
    };
    row("the page's main thread while animating", `${((100 * (tasksAfter - tasksBefore)) / seconds).toFixed(2)} %`,
        'of one core, its tasks (Performance.getMetrics TaskDuration)');
    row('the renderer process while animating', `${share('renderer').toFixed(2)} %`, 'of one core');
    row("the browser's other processes", `${(share('browser') + share('GPU')).toFixed(2)} %`, 'of one core (browser and GPU process)');
  } finally {
    await animating.close();
  }
} finally {
  await server.close();
}

const width = Math.max(...rows.map((r) => r[0].length));
const valueWidth = Math.max(...rows.map((r) => r[1].length));
for (const [what, value, note] of rows) console.log(`${what.padEnd(width)}  ${value.padStart(valueWidth)}  ${note}`);
