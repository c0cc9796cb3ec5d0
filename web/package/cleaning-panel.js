// <cleaning-panel>: the screen-cleaning panel as a custom element. The panel itself runs in
// WebAssembly (sorvanel.wasm, the control's core on the web platform); this module is its
// screen: it draws what the panel's scene decides, runs its timers, hands the footer's pointers
// in, plays the host's services from the element's settings and tells the page by events.
import createSorvanel from './sorvanel.js';

const wasmUrl = new URL('./sorvanel.wasm', import.meta.url);
const artworkUrls = {
  1: new URL('./artwork/cloth.svg', import.meta.url),
  2: new URL('./artwork/bubble.svg', import.meta.url),
};
const sampleTreeUrl = new URL('./tree/tree.json', import.meta.url);

// What the page may supply as the host's tree, at most: its files, the bytes of one file and of
// all, and the length of a name.
export const TreeLimits = Object.freeze({ files: 1000, fileBytes: 16 * 1024 * 1024, totalBytes: 64 * 1024 * 1024, nameLength: 1024 });
// The pixels a panel's decoded pictures hold at most (four bytes each): the sample tree's three
// backgrounds take 2.6 Mi.
export const PicturePixels = 16 * 1024 * 1024;

const MostDamage = 64;  // rectangles kept for the next frame
const MostBoxes = 16;   // message boxes waiting for their OK
const Footer = 2;  // of the host's three controls: the header bar 0, the heading 1, the footer key bar 2

let module = null;
function loadModule() {
  module ??= createSorvanel({
    screens: new Map(),
    locateFile: (path) => (path.endsWith('.wasm') ? wasmUrl.href : new URL(path, import.meta.url).href),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  });
  return module;
}

let artwork = null;
// The cloth and the bubble, drawn from their SVG files; one that cannot be had is not drawn.
function loadArtwork() {
  artwork ??= Promise.all(
    Object.entries(artworkUrls).map(async ([kind, url]) => {
      const image = new Image();
      image.src = url.href;
      try {
        await image.decode();
        return [Number(kind), image];
      } catch {
        console.warn(`cleaning-panel: the drawing ${url} cannot be had`);
        return [Number(kind), null];
      }
    }),
  ).then((entries) => new Map(entries.filter(([, image]) => image)));
  return artwork;
}

// --- The host's tree, as the page supplies it ---

// The parts of a relative name ("\" or "/" between them), or null for a name that would leave
// the tree or cannot be a file's.
function nameParts(name) {
  if (typeof name !== 'string' || name.length === 0 || name.length > TreeLimits.nameLength || name.includes('\0'))
    return null;
  const parts = name.split(/[\\/]/).filter((part) => part !== '' && part !== '.');
  if (parts.length === 0 || parts.includes('..') || /^[\\/]/.test(name)) return null;
  return parts;
}

async function boundedBytes(response, limit) {
  const declared = Number(response.headers.get('Content-Length'));
  if (declared > limit) throw new Error(`over ${limit} bytes`);
  const reader = response.body.getReader();
  const chunks = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > limit) {
      await reader.cancel();
      throw new Error(`over ${limit} bytes`);
    }
    chunks.push(value);
  }
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  return bytes;
}

async function bytesOf(content) {
  if (typeof content === 'string') return new TextEncoder().encode(content);
  if (content instanceof ArrayBuffer) return new Uint8Array(content);
  if (ArrayBuffer.isView(content)) return new Uint8Array(content.buffer, content.byteOffset, content.byteLength);
  if (content instanceof Blob) return new Uint8Array(await content.arrayBuffer());
  throw new Error('is no text, ArrayBuffer, typed array or Blob');
}

// The tree's files as [parts, bytes]: from a list of names at a URL (a JSON array, each name
// relative to the list), or from an object of names and contents. What cannot be had is told
// and left out, as a file that is not there.
async function loadTree(tree, warn) {
  const files = [];
  let total = 0;
  const take = (name, bytes) => {
    const parts = nameParts(name);
    if (!parts) return warn(`the tree's file "${name}" is no name inside the tree: it is left out`);
    if (files.length >= TreeLimits.files) return warn(`the tree has over ${TreeLimits.files} files: "${name}" is left out`);
    if (bytes.length > TreeLimits.fileBytes)
      return warn(`the tree's file "${name}" is over ${TreeLimits.fileBytes} bytes: it is left out`);
    if (total + bytes.length > TreeLimits.totalBytes)
      return warn(`the tree is over ${TreeLimits.totalBytes} bytes: "${name}" is left out`);
    total += bytes.length;
    files.push([parts, bytes]);
  };
  if (tree !== null && typeof tree === 'object') {
    const entries = Object.entries(tree);
    for (const [name, content] of entries.slice(0, TreeLimits.files + 1)) {
      try {
        take(name, await bytesOf(content));
      } catch (e) {
        warn(`the tree's file "${name}" ${e.message}: it is left out`);
      }
    }
    return files;
  }
  const listUrl = new URL(tree, document.baseURI);
  let names;
  try {
    const response = await fetch(listUrl);
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    names = JSON.parse(new TextDecoder().decode(await boundedBytes(response, TreeLimits.nameLength * TreeLimits.files)));
    if (!Array.isArray(names)) throw new Error('it is no JSON array of names');
  } catch (e) {
    warn(`the tree cannot be had from ${listUrl}: ${e.message}`);
    return null;
  }
  const fetched = await Promise.all(
    names.slice(0, TreeLimits.files + 1).map(async (name) => {
      if (!nameParts(name)) return [name, null];
      try {
        const response = await fetch(new URL(nameParts(name).map(encodeURIComponent).join('/'), listUrl));
        if (!response.ok) throw new Error(`HTTP ${response.status}`);
        return [name, await boundedBytes(response, TreeLimits.fileBytes)];
      } catch (e) {
        warn(`the tree's file "${name}" cannot be had: ${e.message}`);
        return [name, undefined];
      }
    }),
  );
  for (const [name, bytes] of fetched) if (bytes !== undefined) take(name, bytes ?? new Uint8Array());
  return files;
}

// --- Values between the page and the panel ---

// A host parameter for the panel: [kind, number, text] (see web/platform/page.h).
function parameterOf(value) {
  if (value === undefined) return [0, 0, undefined];
  if (value === null) return [1, 0, undefined];
  if (typeof value === 'boolean') return [2, value ? 1 : 0, undefined];
  if (typeof value === 'number') {
    // JavaScript knows no integers: a whole number that fits 32 bits is a Long, as in a parameters file.
    return Number.isInteger(value) && value >= -2147483648 && value <= 2147483647 ? [3, value, undefined] : [4, value, undefined];
  }
  if (typeof value === 'string') return [5, 0, value];
  return null;
}

// A value the panel stored (SetParameter), as the page keeps it.
function valueFromPanel(kind, number, text) {
  switch (kind) {
    case 1: return null;
    case 2: return number !== 0;
    case 3: case 4: return number;
    case 5: return text;
    default: return undefined;
  }
}

// An attribute's text as a host parameter: a whole number that fits 32 bits is one, anything
// else the text it is (which the panel converts, or reports that it cannot).
function attributeValue(text) {
  if (/^-?\d{1,10}$/.test(text)) {
    const n = Number(text);
    if (n >= -2147483648 && n <= 2147483647) return n;
  }
  return text;
}

// Colours in the container's notation &H00BBGGRR.
function cssColor(color) {
  return `rgb(${color & 255} ${(color >> 8) & 255} ${(color >> 16) & 255})`;
}

// The families a font stands for: Lucida Sans Unicode is rare outside Windows; these come
// closest in shape and coverage, as on Qt.
function fontFamilies(family) {
  const families = [family];
  if (family === 'Lucida Sans Unicode') families.push('Lucida Sans', 'Lucida Grande');
  families.push('DejaVu Sans', 'Liberation Sans');
  return families.filter((f) => f).map((f) => `"${f.replace(/["\\]/g, '')}"`).join(', ') + ', sans-serif';
}

function cssFont(family, pixels, bold) {
  return `${bold ? 'bold ' : ''}${pixels > 0 ? pixels : 16}px ${fontFamilies(family)}`;
}

const styles = `
:host { display: inline-block; position: relative; contain: content; touch-action: none; user-select: none;
        -webkit-user-select: none; -webkit-touch-callout: none; -webkit-tap-highlight-color: transparent; }
:host([hidden]) { display: none; }
.panel { position: relative; overflow: hidden; }
canvas { position: absolute; display: block; }
[part~="header"] { position: absolute; box-sizing: border-box; border-bottom: 1px solid #1e3246;
                   background: linear-gradient(#2c4760, #3d5d78); }
[part~="heading"] { position: absolute; box-sizing: border-box; padding: 0 4px; overflow: hidden; white-space: pre;
                    display: grid; align-content: center; color: black; }
[part~="message-box"] { position: absolute; left: 50%; top: 40%; transform: translate(-50%, -50%); min-width: 240px;
                        max-width: 80%; box-sizing: border-box; padding: 20px 20px 12px; background: #f0f0f0;
                        border: 1px solid #808080; box-shadow: 0 4px 16px rgb(0 0 0 / 40%);
                        font: 14px "DejaVu Sans", sans-serif; color: black; overflow-wrap: anywhere; }
[part~="message-box"][hidden] { display: none; }
[part~="message-box"] p { margin: 0 0 16px; white-space: pre-wrap; }
[part~="message-box-ok"] { display: block; margin-left: auto; min-width: 80px; height: 28px; }
`;
let styleSheet = null;

// --- The screen: what the panel's scene asks of the page ---

// One panel's screen: the panel canvas (background, bubbles, cloth, countdown), the host's
// three controls beside it, the two timers, and the host's answers.
class PanelScreen {
  constructor(element, root, sorvanel, id, settings, artworkImages) {
    this.element = element;
    this.sorvanel = sorvanel;
    this.id = id;
    this.settings = settings;
    this.artworkImages = artworkImages;
    this.handle = 0;
    this.pictures = new Map();  // file in the tree -> decoded picture
    this.drawnElements = [];
    this.damage = [];
    this.transient = [];
    this.keys = [];
    this.timers = [null, null];
    this.rendered = new Map();  // artwork and size -> its picture at the device's pixels
    this.frameAsked = false;
    this.refreshAsked = false;
    this.firstFrame = null;
    this.ratio = window.devicePixelRatio || 1;
    this.size = { width: 0, height: 0 };
    this.boxes = [];

    this.panel = document.createElement('div');
    this.panel.className = 'panel';
    this.panel.setAttribute('part', 'frame');
    const part = (tag, name) => {
      const e = document.createElement(tag);
      e.setAttribute('part', name);
      this.panel.append(e);
      return e;
    };
    this.canvas = part('canvas', 'panel');
    this.header = part('div', 'header');
    this.headingBox = part('div', 'heading');
    this.footer = part('canvas', 'footer');
    this.box = part('div', 'message-box');
    this.box.hidden = true;
    this.box.setAttribute('role', 'alertdialog');
    this.box.append(document.createElement('p'));
    const ok = document.createElement('button');
    ok.setAttribute('part', 'message-box-ok');
    ok.textContent = 'OK';
    ok.addEventListener('click', () => this.closeBox());
    this.box.append(ok);
    root.replaceChildren(this.panel);
    this.background = document.createElement('canvas');
    this.footerPlace = { left: 0, top: 0, right: 0, bottom: 0 };
    this.listenToFooter();
    this.watchRatio();
  }

  call(name, ...args) {
    return this.sorvanel[`_sorvanel_${name}`](this.handle, ...args);
  }

  // --- Drawing ---

  resized(width, height) {
    this.size = { width, height };
    this.panel.style.width = `${width}px`;
    this.panel.style.height = `${height}px`;
    this.fitCanvas(this.canvas, width, height);
    this.background.width = Math.max(1, Math.round(width * this.ratio));
    this.background.height = Math.max(1, Math.round(height * this.ratio));
    this.backgroundChanged();
  }

  fitCanvas(canvas, width, height) {
    canvas.style.width = `${width}px`;
    canvas.style.height = `${height}px`;
    canvas.width = Math.max(1, Math.round(width * this.ratio));
    canvas.height = Math.max(1, Math.round(height * this.ratio));
  }

  context(canvas) {
    const ctx = canvas.getContext('2d');
    ctx.setTransform(this.ratio, 0, 0, this.ratio, 0, 0);
    return ctx;
  }

  // A stroke's pixels: a line covers both of its end points, a box's outline runs through both corners.
  static drawStroke(ctx, s) {
    ctx.fillStyle = cssColor(s.color);
    const line = (x1, y1, x2, y2) => {
      if (x1 === x2 || y1 === y2) {
        ctx.fillRect(Math.min(x1, x2), Math.min(y1, y2), Math.abs(x2 - x1) + 1, Math.abs(y2 - y1) + 1);
        return;
      }
      const dx = Math.abs(x2 - x1), dy = Math.abs(y2 - y1), sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
      for (let x = x1, y = y1, e = dx - dy; ; ) {
        ctx.fillRect(x, y, 1, 1);
        if (x === x2 && y === y2) break;
        const e2 = 2 * e;
        if (e2 > -dy) { e -= dy; x += sx; }
        if (e2 < dx) { e += dx; y += sy; }
      }
    };
    if (!s.box) return line(s.x1, s.y1, s.x2, s.y2);
    const l = Math.min(s.x1, s.x2), r = Math.max(s.x1, s.x2), t = Math.min(s.y1, s.y2), b = Math.max(s.y1, s.y2);
    line(l, t, r, t);
    line(l, b, r, b);
    line(l, t, l, b);
    line(r, t, r, b);
  }

  backgroundChanged() {
    const ctx = this.context(this.background);
    ctx.fillStyle = cssColor(this.call('back_color'));
    ctx.fillRect(0, 0, this.size.width, this.size.height);
    const picture = this.pictures.get(this.sorvanel.UTF8ToString(this.call('background_picture')));
    if (picture) {
      ctx.imageSmoothingEnabled = false;
      ctx.drawImage(picture, 0, 0);
    }
    const strokes = this.call('strokes') >> 2;
    const numbers = this.sorvanel.HEAP32;
    for (let i = 0, at = strokes + 1; i < numbers[strokes]; ++i, at += 6) {
      const [box, x1, y1, x2, y2, color] = numbers.subarray(at, at + 6);
      PanelScreen.drawStroke(ctx, { box: !!box, x1, y1, x2, y2, color });
    }
    this.invalidate(0, 0, this.size.width, this.size.height);
  }

  stroked(stroke, persistent) {
    if (persistent) PanelScreen.drawStroke(this.context(this.background), stroke);
    else this.transient.push(stroke);
  }

  drawn(index, element) {
    this.drawnElements[index] = element;
  }

  invalidate(left, top, right, bottom) {
    if (right <= left || bottom <= top) return;
    this.damage.push({ left, top, right, bottom });
    // A page that draws no frames (a tab in the background) still ticks: its damage becomes
    // one rectangle around all of it.
    if (this.damage.length > MostDamage) {
      const all = this.damage.reduce((a, r) => ({ left: Math.min(a.left, r.left), top: Math.min(a.top, r.top),
                                                  right: Math.max(a.right, r.right), bottom: Math.max(a.bottom, r.bottom) }));
      this.damage = [all];
    }
    this.askFrame();
  }

  askFrame() {
    if (this.frameAsked) return;
    this.frameAsked = true;
    requestAnimationFrame(() => this.drawFrame());
  }

  renderedArtwork(kind, width, height) {
    const key = `${kind} ${width} ${height} ${this.ratio}`;
    let picture = this.rendered.get(key);
    if (!picture) {
      // The drawings keep no aspect ratio of their own: they fill the element.
      picture = document.createElement('canvas');
      picture.width = Math.max(1, Math.round(width * this.ratio));
      picture.height = Math.max(1, Math.round(height * this.ratio));
      picture.getContext('2d').drawImage(this.artworkImages.get(kind), 0, 0, picture.width, picture.height);
      // Each tick shows the same pictures in new places; another size is another picture.
      for (const old of this.rendered.keys()) if (old.startsWith(`${kind} `)) this.rendered.delete(old);
      this.rendered.set(key, picture);
    }
    return picture;
  }

  drawElement(ctx, d) {
    const width = d.right - d.left, height = d.bottom - d.top;
    if (d.artwork && this.artworkImages.has(d.artwork)) {
      ctx.drawImage(this.renderedArtwork(d.artwork, width, height), d.left, d.top, width, height);
      return;
    }
    if (d.text === undefined || d.artwork) return;
    ctx.save();
    ctx.beginPath();
    ctx.rect(d.left, d.top, width, height);
    ctx.clip();
    if (!d.transparent) {
      ctx.fillStyle = cssColor(d.backColor);
      ctx.fillRect(d.left, d.top, width, height);
    }
    ctx.font = cssFont(d.font, d.fontPixels, d.bold);
    ctx.fillStyle = cssColor(d.foreColor);
    ctx.textBaseline = 'top';
    ctx.textAlign = d.align === 1 ? 'right' : d.align === 2 ? 'center' : 'left';
    const x = d.align === 1 ? d.right : d.align === 2 ? (d.left + d.right) / 2 : d.left;
    ctx.fillText(d.text, x, d.top);
    ctx.restore();
  }

  drawFrame() {
    this.frameAsked = false;
    const ctx = this.context(this.canvas);
    const ratio = this.ratio;
    for (const area of this.damage) {
      const width = area.right - area.left, height = area.bottom - area.top;
      ctx.save();
      ctx.beginPath();
      ctx.rect(area.left, area.top, width, height);
      ctx.clip();
      ctx.imageSmoothingEnabled = false;
      ctx.drawImage(this.background, area.left * ratio, area.top * ratio, width * ratio, height * ratio,
                    area.left, area.top, width, height);
      ctx.imageSmoothingEnabled = true;
      for (const d of this.drawnElements) {
        if (!d || !d.shown) continue;
        if (d.right <= area.left || d.left >= area.right || d.bottom <= area.top || d.top >= area.bottom) continue;
        this.drawElement(ctx, d);
      }
      // Drawing made while persistent drawing was off lies over what is there until that place is repainted.
      for (const s of this.transient) PanelScreen.drawStroke(ctx, s);
      ctx.restore();
    }
    this.damage = [];
    this.transient = [];
    if (this.keysChanged) this.drawFooter();
    if (this.firstFrame) {
      this.firstFrame();
      this.firstFrame = null;
    }
  }

  // --- The host's three controls ---

  placed(which, place, visible) {
    const width = place.right - place.left, height = place.bottom - place.top;
    const target = [this.header, this.headingBox, this.footer][which];
    target.style.left = `${place.left}px`;
    target.style.top = `${place.top}px`;
    target.style.width = `${width}px`;
    target.style.height = `${height}px`;
    target.style.display = visible && width > 0 && height > 0 ? '' : 'none';
    if (which === Footer) {
      this.footerPlace = place;
      this.fitCanvas(this.footer, width, height);
      this.keysChanged = true;
      this.askFrame();
    }
  }

  heading(h) {
    const box = this.headingBox;
    box.textContent = h.text;
    box.style.font = cssFont(h.font, h.fontPixels, h.bold);
    box.style.textAlign = h.align === 1 ? 'right' : h.align === 2 ? 'center' : 'left';
    box.dir = h.rightToLeft ? 'rtl' : 'ltr';
  }

  key(key, state) {
    this.keys[key] = state;
    this.keysChanged = true;
    this.askFrame();
  }

  drawFooter() {
    this.keysChanged = false;
    const width = this.footerPlace.right - this.footerPlace.left, height = this.footerPlace.bottom - this.footerPlace.top;
    if (width <= 0 || height <= 0) return;
    const ctx = this.context(this.footer);
    const shade = ctx.createLinearGradient(0, 0, 0, height);
    shade.addColorStop(0, '#3a5a75');
    shade.addColorStop(1, '#233d55');
    ctx.fillStyle = shade;
    ctx.fillRect(0, 0, width, height);
    for (let k = 1; k < this.keys.length; ++k) {
      const state = this.keys[k];
      if (!state) continue;
      const f = state.face;
      if (!state.visible) {
        // An empty place where a key can be.
        ctx.fillStyle = '#1e3246';
        for (const [x, y, w, h] of [[f.left, f.top, f.right - f.left + 1, 1], [f.left, f.bottom, f.right - f.left + 1, 1],
                                    [f.left, f.top, 1, f.bottom - f.top + 1], [f.right, f.top, 1, f.bottom - f.top + 1]])
          ctx.fillRect(x, y, w, h);
        continue;
      }
      this.drawKey(ctx, k, state);
    }
  }

  // A key as the Qt bar draws it: a raised bevel, sunken while held; its picture scaled down to
  // fit its inside, or its number.
  drawKey(ctx, key, { face, inside, held, picture }) {
    const w = face.right - face.left, h = face.bottom - face.top;
    ctx.fillStyle = held ? '#ababab' : '#c0c0c0';
    ctx.fillRect(face.left, face.top, w, h);
    const light = '#f4f4f4', shadow = '#5a5a5a';
    ctx.fillStyle = held ? shadow : light;
    ctx.fillRect(face.left, face.top, w, 1);
    ctx.fillRect(face.left, face.top, 1, h);
    ctx.fillStyle = held ? light : shadow;
    ctx.fillRect(face.left, face.bottom - 1, w, 1);
    ctx.fillRect(face.right - 1, face.top, 1, h);
    const shift = held ? 1 : 0;
    const room = { left: inside.left + shift, top: inside.top + shift, width: inside.right - inside.left,
                   height: inside.bottom - inside.top };
    const image = picture ? this.pictures.get(picture) : null;
    if (image) {
      const scale = Math.min(1, room.width / image.width, room.height / image.height);
      const iw = Math.round(image.width * scale), ih = Math.round(image.height * scale);
      ctx.imageSmoothingEnabled = true;
      ctx.imageSmoothingQuality = 'high';
      ctx.drawImage(image, room.left + Math.floor((room.width - iw) / 2), room.top + Math.floor((room.height - ih) / 2), iw, ih);
      return;
    }
    ctx.fillStyle = '#1e3246';
    ctx.font = cssFont('DejaVu Sans', Math.round(Math.max(6, room.height * 0.3) * 20 / 15), true);
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    ctx.fillText(String(key), room.left + room.width / 2, room.top + room.height / 2);
  }

  // --- Input: pointers on the footer press its keys; the panel takes every touch and does nothing ---

  listenToFooter() {
    const at = (e) => {
      const r = this.footer.getBoundingClientRect();
      return [Math.floor(e.clientX - r.left), Math.floor(e.clientY - r.top)];
    };
    this.footer.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      // Only the primary mouse button presses a key; a finger or a pen presses with its contact.
      if (!this.handle || e.button !== 0) return;
      if (this.call('pointer_down', e.pointerId, ...at(e))) this.footer.setPointerCapture(e.pointerId);
    });
    this.footer.addEventListener('pointerup', (e) => {
      if (this.handle && e.button === 0) this.call('pointer_up', e.pointerId, ...at(e));
    });
    this.footer.addEventListener('pointermove', (e) => {
      // The primary button let go while another is held comes as a move, not as an up.
      if (this.handle && e.pointerType === 'mouse' && !(e.buttons & 1)) this.call('pointer_up', e.pointerId, ...at(e));
    });
    // A cancel, or the pointer's capture lost, lets its key go without a tap.
    for (const type of ['pointercancel', 'lostpointercapture'])
      this.footer.addEventListener(type, (e) => this.handle && this.call('pointer_cancel', e.pointerId));
    // A long press shows no menu, on the keys or anywhere on the panel.
    this.panel.addEventListener('contextmenu', (e) => e.preventDefault());
  }

  // A screen of another density: every picture again at its device pixels.
  watchRatio() {
    const query = matchMedia(`(resolution: ${this.ratio}dppx)`);
    this.ratioQuery = query;
    this.onRatio = () => {
      this.ratio = window.devicePixelRatio || 1;
      this.rendered.clear();
      if (this.handle) {
        this.resized(this.size.width, this.size.height);
        this.placed(Footer, this.footerPlace, this.footer.style.display !== 'none');
      }
      query.removeEventListener('change', this.onRatio);
      this.watchRatio();
    };
    query.addEventListener('change', this.onRatio);
  }

  // --- Timers and refreshes ---

  startTimer(timer, interval) {
    this.stopTimer(timer);
    this.timers[timer] = setInterval(() => this.handle && this.call('panel_tick', timer), interval);
  }

  stopTimer(timer) {
    if (this.timers[timer] !== null) clearInterval(this.timers[timer]);
    this.timers[timer] = null;
  }

  refreshWanted() {
    // Changes made outside an event procedure reach the screen once the call into the panel is over.
    if (this.refreshAsked) return;
    this.refreshAsked = true;
    queueMicrotask(() => {
      this.refreshAsked = false;
      if (this.handle) this.call('panel_refresh');
    });
  }

  // --- The host ---

  getParameter(name) {
    try {
      let value = this.settings.getParameter ? this.settings.getParameter(name) : undefined;
      if (value === undefined) value = this.settings.parameters.get(name);
      const got = parameterOf(value);
      if (got) return got;
      this.warning(`parameter "${name}" is no number, text, truth value or null: it reads as Empty`);
      return [0, 0, undefined];
    } catch (e) {
      return [-1, 0, String(e && e.message !== undefined ? e.message : e)];
    }
  }

  setParameter(name, kind, number, text) {
    this.settings.parameters.set(name, valueFromPanel(kind, number, text));
    return 0;
  }

  executeFunction(number) {
    this.element.dispatchEvent(new CustomEvent('execute-function', { detail: { number }, bubbles: true, composed: true }));
  }

  report(detail, line) {
    const event = new CustomEvent('error-reported', { detail, bubbles: true, composed: true, cancelable: true });
    // Said on the console unless the page takes it (preventDefault).
    if (this.element.dispatchEvent(event)) console.warn(`cleaning-panel: ${line}`);
  }

  messageBox(text) {
    const event = new CustomEvent('message-box', { detail: { text }, bubbles: true, composed: true, cancelable: true });
    // A box in the panel unless the page shows it its own way (preventDefault); it never waits.
    if (!this.element.dispatchEvent(event)) return;
    if (this.boxes.length >= MostBoxes) return this.warning(`message box: ${text}`);
    this.boxes.push(text);
    if (this.boxes.length === 1) this.showBox();
  }

  showBox() {
    this.box.querySelector('p').textContent = this.boxes[0];
    this.box.hidden = false;
  }

  closeBox() {
    this.boxes.shift();
    if (this.boxes.length) this.showBox();
    else this.box.hidden = true;
  }

  warning(text) {
    console.warn(`cleaning-panel: ${text}`);
  }

  pictureDecoded(fileName) {
    return this.pictures.has(fileName);
  }

  // --- The end ---

  close() {
    for (const timer of [0, 1]) this.stopTimer(timer);
    for (const picture of this.pictures.values()) picture.close?.();
    this.pictures.clear();
    this.rendered.clear();
    this.ratioQuery.removeEventListener('change', this.onRatio);
  }
}

// --- The element ---

const Attributes = ['machine', 'resolution', 'arabic', 'background-picture', 'language', 'tree', 'seed'];
let panelsMade = 0;

export class CleaningPanel extends HTMLElement {
  static get observedAttributes() {
    return Attributes;
  }

  #root;
  #screen = null;
  #started = false;
  #toldLate = new Set();
  #parameters = {};
  #tree = undefined;
  #getParameter = null;
  #resolveReady;
  #rejectReady;
  #closing = false;

  constructor() {
    super();
    this.#root = this.attachShadow({ mode: 'open' });
    if (!styleSheet) {
      styleSheet = new CSSStyleSheet();
      styleSheet.replaceSync(styles);
    }
    this.#root.adoptedStyleSheets = [styleSheet];
    this.ready = new Promise((resolve, reject) => {
      this.#resolveReady = resolve;
      this.#rejectReady = reject;
    });
    // Properties a page set before the element was defined are its own settings now.
    for (const name of ['parameters', 'tree', 'getParameter', 'machine', 'resolution', 'arabic', 'backgroundPicture',
                        'language', 'seed']) {
      if (Object.prototype.hasOwnProperty.call(this, name)) {
        const value = this[name];
        delete this[name];
        this[name] = value;
      }
    }
  }

  // Plain settings are attributes, read once when the panel starts.
  get machine() { return this.#number('machine'); }
  set machine(v) { this.setAttribute('machine', String(v)); }
  get resolution() { return this.#number('resolution'); }
  set resolution(v) { this.setAttribute('resolution', String(v)); }
  get arabic() { return this.hasAttribute('arabic'); }
  set arabic(v) { this.toggleAttribute('arabic', !!v); }
  get backgroundPicture() { return this.hasAttribute('background-picture'); }
  set backgroundPicture(v) { this.toggleAttribute('background-picture', !!v); }
  get language() { return this.getAttribute('language') ?? ''; }
  set language(v) { this.setAttribute('language', String(v)); }
  get seed() { return this.#number('seed'); }
  set seed(v) { if (v === null || v === undefined) this.removeAttribute('seed'); else this.setAttribute('seed', String(v)); }

  // Objects and callbacks are properties, read once when the panel starts too.
  get parameters() { return this.#parameters; }
  set parameters(v) {
    this.#late('parameters');
    this.#parameters = v ?? {};
  }
  // The tree: the URL of a list of its files (an attribute), or an object of names and contents.
  get tree() { return this.#tree !== undefined ? this.#tree : this.getAttribute('tree'); }
  set tree(v) {
    if (typeof v === 'string') {
      this.setAttribute('tree', v);
      return;
    }
    this.#late('tree');
    this.#tree = v ?? undefined;
  }
  // (name) => value: the host's own parameters, asked before the parameters object.
  get getParameter() { return this.#getParameter; }
  set getParameter(v) {
    this.#late('getParameter');
    this.#getParameter = typeof v === 'function' ? v : null;
  }

  #number(name) {
    const text = this.getAttribute(name);
    return text === null || text.trim() === '' ? null : Number(text);
  }

  #late(name) {
    if (!this.#started || this.#toldLate.has(name)) return;
    this.#toldLate.add(name);
    console.warn(`cleaning-panel: ${name} set after the panel started does not change it`);
  }

  attributeChangedCallback(name, before, after) {
    if (before !== after) this.#late(name);
  }

  connectedCallback() {
    if (this.#closing) {
      // Moved in the page: the panel goes on.
      this.#closing = false;
      if (this.#screen?.handle) this.#screen.call('panel_let_go', 0);
    }
    if (this.#started) return;
    this.#started = true;
    this.#start(this.#settings()).catch((e) => {
      console.warn(`cleaning-panel: the panel cannot start: ${e && e.message ? e.message : e}`);
      this.#rejectReady(e);
    });
  }

  disconnectedCallback() {
    // Taken out of the page, even inside a call into the panel (a handler of its events): that
    // call does nothing more, and once it is over the panel ends, unless the element came back.
    this.#closing = true;
    if (this.#screen?.handle) this.#screen.call('panel_let_go', 1);
    queueMicrotask(() => {
      if (this.#closing) this.#end();
    });
  }

  // What the panel starts with: the host's parameters as the properties and attributes give them.
  #settings() {
    const parameters = new Map();
    const warn = (text) => console.warn(`cleaning-panel: ${text}`);
    for (const [name, value] of Object.entries(this.#parameters ?? {})) {
      if (parameterOf(value) && value !== undefined) parameters.set(name, value);
      else warn(`parameter "${name}" is no number, text, truth value or null`);
    }
    const attribute = (name) => this.getAttribute(name);
    // The attributes win over the parameters object, as the program's flags over its file.
    if (attribute('resolution') !== null) parameters.set('parameter<.aufloesung>', attributeValue(attribute('resolution')));
    if (attribute('machine') !== null) parameters.set('Ch-1.intern<.aktuelle_maschine>', attributeValue(attribute('machine')));
    else if (!parameters.has('Ch-1.intern<.aktuelle_maschine>')) parameters.set('Ch-1.intern<.aktuelle_maschine>', 3);
    if (this.arabic) parameters.set('Ch-1.param_client<.arabisch>', true);
    if (this.backgroundPicture) parameters.set('Ch-1.param_client<.hintergrundgrafik>', true);
    const seed = this.seed;
    return {
      parameters,
      getParameter: this.#getParameter,
      language: this.language || (this.arabic ? 'ar' : 'en'),
      tree: this.#tree !== undefined ? this.#tree : attribute('tree') ?? sampleTreeUrl.href,
      seed: Number.isInteger(seed) ? seed >>> 0 : null,
      warn,
    };
  }

  async #start(settings) {
    const sorvanel = await loadModule();
    const [artworkImages, files] = await Promise.all([loadArtwork(), loadTree(settings.tree, settings.warn)]);
    const id = ++panelsMade;
    const screen = new PanelScreen(this, this.#root, sorvanel, id, settings, artworkImages);
    sorvanel.screens.set(id, screen);
    let folder = '';
    if (files && this.isConnected) {
      folder = `/trees/${id}`;
      sorvanel.FS.mkdirTree(folder);
      let pixels = 0;
      for (const [parts, bytes] of files) {
        const path = `${folder}/${parts.join('/')}`;
        sorvanel.FS.mkdirTree(`${folder}/${parts.slice(0, -1).join('/')}`);
        sorvanel.FS.writeFile(path, bytes);
        const claimed = sorvanel.ccall('sorvanel_decodable_picture', 'number', ['string'], [path]);
        if (claimed > 0 && pixels + claimed <= PicturePixels) {
          try {
            screen.pictures.set(path, await createImageBitmap(new Blob([bytes])));
            pixels += claimed;
          } catch {
            // A picture the browser cannot decode is one the panel cannot load.
          }
        }
      }
    }
    if (!this.isConnected) {
      // Taken out of the page while it loaded: it starts afresh when it is put back.
      CleaningPanel.#dispose(screen);
      this.#started = false;
      return;
    }
    if (!settings.parameters.has('parameter<.aufloesung>') && screen.getParameter('parameter<.aufloesung>')[0] === 0) {
      // None given: the largest panel the page's window holds.
      const room = document.documentElement;
      settings.parameters.set('parameter<.aufloesung>', sorvanel._sorvanel_fit_resolution(room.clientWidth, room.clientHeight));
    }
    this.#screen = screen;
    screen.firstFrame = () => this.#resolveReady();
    screen.handle = sorvanel.ccall('sorvanel_panel_create', 'number', ['number', 'string', 'string', 'number', 'number'],
                                   [id, folder, settings.language, settings.seed === null ? 0 : 1, settings.seed ?? 0]);
    screen.call('panel_start');
  }

  #end() {
    this.#started = false;
    const screen = this.#screen;
    this.#screen = null;
    if (screen) CleaningPanel.#dispose(screen);
  }

  // The panel's teardown, then its timers, pictures and tree.
  static #dispose(screen) {
    const { sorvanel, handle, id } = screen;
    screen.handle = 0;
    if (handle) sorvanel._sorvanel_panel_destroy(handle);
    screen.close();
    sorvanel.screens.delete(id);
    const removeTree = (path) => {
      for (const name of sorvanel.FS.readdir(path)) {
        if (name === '.' || name === '..') continue;
        const inner = `${path}/${name}`;
        if (sorvanel.FS.isDir(sorvanel.FS.stat(inner).mode)) removeTree(inner);
        else sorvanel.FS.unlink(inner);
      }
      sorvanel.FS.rmdir(path);
    };
    if (sorvanel.FS.analyzePath(`/trees/${id}`).exists) removeTree(`/trees/${id}`);
  }
}

customElements.define('cleaning-panel', CleaningPanel);
