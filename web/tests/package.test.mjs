// The npm package as a user gets it: the tarball npm pack made installs into a page's folder of
// its own; the page written from the package's README alone (web/example) shows the panel under a
// strict Content Security Policy and hears execute-function after key 11 was held; the manifest
// and the declarations say what the element has.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { openPage, panelsReady, runCases, serve, skipWithoutChromium, sleep } from './harness.mjs';

skipWithoutChromium();
const site = mkdtempSync(join(tmpdir(), 'sorvanel-site-'));
process.on('exit', () => rmSync(site, { recursive: true, force: true }));
cpSync(join(process.env.SORVANEL_SOURCE_DIR, 'web', 'example'), site, { recursive: true });
const installed = spawnSync(process.env.SORVANEL_NPM,
  ['install', '--offline', '--no-audit', '--no-fund', '--loglevel=error', process.env.SORVANEL_WEB_TARBALL],
  { cwd: site, encoding: 'utf8' });
if (installed.status !== 0) {
  console.log(`FAIL  npm install of the tarball: ${installed.stderr}`);
  process.exit(1);
}
const packageDir = join(site, 'node_modules', 'sorvanel-cleaning-panel');

const Strict = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";

async function examplePage(browser, policy) {
  const server = await serve({ folders: { '/': site }, headers: { 'Content-Security-Policy': policy } });
  const page = await openPage(browser, server.url('/index.html'));
  return { server, page };
}

await runCases({
  'the tarball installs with its module, declarations, manifest and sample tree': async () => {
    const manifest = JSON.parse(readFileSync(join(packageDir, 'package.json'), 'utf8'));
    assert.equal(manifest.license, 'MIT');
    assert.equal(manifest.type, 'module');
    for (const file of [manifest.main, manifest.types, manifest.customElements, 'sorvanel.js', 'sorvanel.wasm', 'README.md',
                        'artwork/cloth.svg', 'artwork/bubble.svg', 'tree/tree.json', 'tree/Sorvanel/Sorvanel.ini'])
      assert.ok(existsSync(join(packageDir, file)), `${file} is installed`);
    const tree = JSON.parse(readFileSync(join(packageDir, 'tree', 'tree.json'), 'utf8'));
    for (const name of tree) assert.ok(existsSync(join(packageDir, 'tree', name)), `the tree's ${name}`);
    const declarations = readFileSync(join(packageDir, manifest.types), 'utf8');
    assert.match(declarations, /interface HTMLElementTagNameMap \{\s*'cleaning-panel': CleaningPanel;/);
    for (const event of ['execute-function', 'error-reported', 'message-box'])
      assert.match(declarations, new RegExp(`interface CleaningPanelEventMap[^}]*'${event}': CustomEvent<`, 's'));
  },

  'the example page under a strict policy hears execute-function after key 11 was held': async (browser) => {
    const { server, page } = await examplePage(browser, Strict);
    try {
      await panelsReady(page);
      const bar = await page.evaluate(() => {
        const r = document.querySelector('cleaning-panel').shadowRoot.querySelector('[part~="footer"]').getBoundingClientRect();
        return { x: r.left + (10.5 * r.width) / 11, y: r.top + r.height / 2 };
      });
      await page.mouse.move(bar.x, bar.y);
      await page.mouse.down();
      await sleep(3300);
      await page.mouse.up();
      await sleep(200);
      assert.equal(await page.evaluate(() => document.getElementById('said').textContent), 'ExecuteFunction 1311');
      assert.equal(await page.evaluate(() => document.querySelector('cleaning-panel')), null, 'the exit key let the panel go');
      assert.deepEqual(page.logged.filter((l) => /Content Security Policy|error/i.test(l)), []);
      assert.deepEqual(page.errors, []);
    } finally {
      await server.close();
    }
  },

  "without 'wasm-unsafe-eval' the panel cannot start, and says so": async (browser) => {
    const { server, page } = await examplePage(browser, "default-src 'self'");
    try {
      const outcome = await page.evaluate(() => document.querySelector('cleaning-panel').ready.then(() => 'ready', (e) => String(e)));
      assert.match(outcome, /WebAssembly|CompileError|wasm/i);
      assert.ok(page.logged.some((l) => l.includes('cleaning-panel: the panel cannot start')), page.logged.join('\n'));
    } finally {
      await server.close();
    }
  },

  'the manifest names the attributes, parts and events the element has': async (browser) => {
    const manifest = JSON.parse(readFileSync(join(packageDir, 'custom-elements.json'), 'utf8'));
    const element = manifest.modules[0].declarations.find((d) => d.customElement);
    assert.equal(element.tagName, 'cleaning-panel');
    const { server, page } = await examplePage(browser, Strict);
    try {
      await panelsReady(page);
      const has = await page.evaluate(() => {
        const panel = document.querySelector('cleaning-panel');
        const parts = [...panel.shadowRoot.querySelectorAll('[part]')].flatMap((e) => e.getAttribute('part').split(' '));
        return { attributes: customElements.get('cleaning-panel').observedAttributes, parts };
      });
      assert.deepEqual(element.attributes.map((a) => a.name).sort(), [...has.attributes].sort());
      assert.deepEqual(element.cssParts.map((p) => p.name).sort(), [...has.parts].sort());
      const declarations = readFileSync(join(packageDir, 'cleaning-panel.d.ts'), 'utf8');
      const declared = [...declarations.matchAll(/^\s*'([a-z-]+)': CustomEvent</gm)].map((m) => m[1]);
      assert.deepEqual(element.events.map((e) => e.name).sort(), [...new Set(declared)].sort());
      for (const field of element.members.map((m) => m.name))
        assert.ok(await page.evaluate((f) => f in document.querySelector('cleaning-panel'), field), `the element has ${field}`);
    } finally {
      await server.close();
    }
  },
});
