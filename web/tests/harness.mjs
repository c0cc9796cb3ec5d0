// What every browser test shares: a static server of its own on 127.0.0.1, Debian's Chromium
// with a fresh profile, started and stopped by the test, pictures of the page as pixels, and a
// table of cases that all run and then say which failed.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { inflateSync } from 'node:zlib';

// Where the build put what the tests need (set by CTest).
export const packageDir = process.env.SORVANEL_WEB_PACKAGE;
export const sourceDir = process.env.SORVANEL_SOURCE_DIR;
export const chromium = process.env.SORVANEL_CHROMIUM || '/usr/bin/chromium';

// CTest takes this exit status for a skipped test.
export const Skipped = 77;

export function skipWithoutChromium() {
  if (!existsSync(chromium)) {
    console.log(`SKIP: ${chromium} is not installed (Debian package chromium)`);
    process.exit(Skipped);
  }
}

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript', '.json': 'application/json',
  '.wasm': 'application/wasm', '.svg': 'image/svg+xml', '.gif': 'image/gif', '.bmp': 'image/bmp', '.png': 'image/png',
  '.css': 'text/css', '.ini': 'text/plain', '.lang': 'text/plain',
};

// A server of the test's own on 127.0.0.1 at a free port: folders under their prefixes, and
// pages given as text. headers are sent with every answer (a Content Security Policy).
export async function serve({ folders = {}, pages = {}, headers = {} } = {}) {
  const requests = [];
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    requests.push(path);
    const answer = (status, type, body) => {
      response.writeHead(status, { 'Content-Type': type, 'Cache-Control': 'no-store', ...headers });
      response.end(body);
    };
    if (pages[path] !== undefined) return answer(200, types['.html'], pages[path]);
    if (path === '/favicon.ico') return answer(204, 'image/x-icon', '');
    for (const [prefix, folder] of Object.entries(folders)) {
      if (!path.startsWith(prefix)) continue;
      const file = normalize(join(folder, path.slice(prefix.length)));
      if (!file.startsWith(resolve(folder) + sep) && file !== resolve(folder)) return answer(403, 'text/plain', 'no');
      if (!existsSync(file) || !statSync(file).isFile()) return answer(404, 'text/plain', 'not found');
      return answer(200, types[extname(file).toLowerCase()] ?? 'application/octet-stream', readFileSync(file));
    }
    answer(404, 'text/plain', 'not found');
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const { port } = server.address();
  return { url: (path) => `http://127.0.0.1:${port}${path}`, requests, close: () => new Promise((done) => server.close(done)) };
}

// Chromium headless with a profile of its own, which goes with it.
export async function launch() {
  skipWithoutChromium();
  const { default: puppeteer } = await import('puppeteer-core');
  const profile = mkdtempSync(join(tmpdir(), 'sorvanel-chromium-'));
  const args = ['--no-first-run', '--no-default-browser-check', '--disable-gpu', '--font-render-hinting=none',
                `--user-data-dir=${profile}`];
  // Chromium's sandbox needs a user namespace, which root in a container has not.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: profile });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A page that says what it logs, and fails the case on an error of its own.
export async function openPage(browser, url, { width = 1400, height = 1100, ratio = 1, touch = false } = {}) {
  const page = await browser.newPage();
  page.logged = [];
  page.errors = [];
  page.on('console', (m) => page.logged.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => page.errors.push(String(e)));
  await page.setViewport({ width, height, deviceScaleFactor: ratio, hasTouch: touch });
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

// Waits until every <cleaning-panel> on the page has drawn its first frame.
export async function panelsReady(page) {
  await page.evaluate(() => Promise.all([...document.querySelectorAll('cleaning-panel')].map((p) => p.ready)));
}

// A picture of the page's region as RGBA pixels.
export async function pixelsOf(page, clip) {
  const png = await page.screenshot({ clip, type: 'png', captureBeyondViewport: false });
  return decodePng(png);
}

// The PNG Chromium writes (8 bits a channel, RGB or RGBA, not interlaced) as RGBA pixels.
export function decodePng(bytes) {
  const data = Buffer.from(bytes);
  let at = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < data.length) {
    const length = data.readUInt32BE(at), type = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('a PNG of another depth or interlaced');
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error(`a PNG of colour type ${body[9]}`);
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const rgba = new Uint8Array(width * height * 4);
  let previous = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Uint8Array.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + p) & 255;
    }
    for (let x = 0; x < width; ++x) {
      rgba.set([line[x * channels], line[x * channels + 1], line[x * channels + 2], channels === 4 ? line[x * channels + 3] : 255],
               (y * width + x) * 4);
    }
    previous = line;
  }
  return { width, height, at: (x, y) => Array.from(rgba.subarray((y * width + x) * 4, (y * width + x) * 4 + 3)) };
}

// Runs sorvanel-trace (the build's, under node) on a scenario and gives its lines as objects.
export function traceOf(scenario) {
  return new Promise((done, fail) => {
    const child = spawn(process.env.SORVANEL_TRACE, [scenario], { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    child.stdout.on('data', (d) => (out += d));
    child.on('error', fail);
    child.on('close', (status) => (status === 0 ? done(out.trim().split('\n').map((l) => JSON.parse(l))) : fail(new Error(`sorvanel-trace exited with ${status}`))));
  });
}

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Runs each case with a browser of its own, all of them, then ends with 0 or 1.
export async function runCases(cases) {
  skipWithoutChromium();
  let failed = 0;
  for (const [name, body] of Object.entries(cases)) {
    const browser = await launch();
    const started = Date.now();
    try {
      await body(browser);
      console.log(`ok    ${name} (${Date.now() - started} ms)`);
    } catch (e) {
      ++failed;
      console.log(`FAIL  ${name}: ${e && e.stack ? e.stack : e}`);
    } finally {
      await browser.close();
    }
  }
  console.log(failed ? `${failed} of ${Object.keys(cases).length} cases failed` : `all ${Object.keys(cases).length} cases passed`);
  process.exit(failed ? 1 : 0);
}

// A page of the test's own holding the given body, with the package's element loaded.
export function pageWith(body, { script = '' } = {}) {
  return `<!doctype html><html><head><meta charset="utf-8"><title>test</title>
<style>body { margin: 0; background: black; } cleaning-panel { vertical-align: top; }</style>
<script type="module">import '/package/cleaning-panel.js';${script}</script></head><body>${body}</body></html>`;
}
