// Headless Chromium on the built pages: a static server on the loopback, the browser, and the
// reference runs of the native programs that the pages are held to.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

export const env = {
  site: process.env.LAB_SITE,              // build-web/site
  single: process.env.LAB_SINGLE,          // build-web/single
  bin: process.env.LAB_BIN,                // the native build: <bin>/linklab/linklab, ...
  cellsPicture: process.env.LAB_CELLS_PICTURE,
};

// The browser: LAB_CHROMIUM, else the first Chromium on the PATH.
export function chromiumPath() {
  if (process.env.LAB_CHROMIUM) return process.env.LAB_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (found.status === 0) return found.stdout.trim();
  }
  throw new Error('no Chromium found: install chromium or set LAB_CHROMIUM');
}

export async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lab-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`, '--window-size=' + (process.env.LAB_WINDOW_SIZE || '1400,900'),
  ];
  // Chromium's sandbox refuses to start as root; anyone else keeps it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(), headless: true, args, defaultViewport: null,
    userDataDir: profile,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
  };
  return browser;
}

// The browser and the built site served, for the tests of one file: `shared.browser` and
// `shared.server` once its tests run, closed after them.
export function browserAndSite() {
  const shared = {};
  before(async () => {
    shared.browser = await launch();
    shared.server = await serve(env.site);
  });
  after(async () => {
    await shared.browser?.close();
    await shared.server?.close();
  });
  return shared;
}

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

// Serves `folder` on 127.0.0.1 at a free port; resolves to { url, close }.
export function serve(folder) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '');
    const file = path.join(folder, name || 'index.html');
    if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}/`,
      close: () => new Promise((done) => server.close(done)),
    }));
  });
}

// A headless run of the native program: its snapshots, stderr and status.
export function nativeRun(program, keys, { clock = 36000, cwd } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), `lab-native-${program}-`));
  const shots = path.join(dir, 'shots');
  const where = cwd || (program === 'detector' ? path.join(env.bin, 'detector') : dir);
  const r = spawnSync(path.join(env.bin, program, program),
                      ['--display=none', `--clock=${clock}`, `--keys=${keys}`, `--snapshots=${shots}`],
                      { cwd: where, encoding: 'utf8' });
  const names = fs.existsSync(shots) ? fs.readdirSync(shots).filter((n) => n.endsWith('.txt')).sort() : [];
  return { dir, status: r.status, stderr: r.stderr, shots: names.map((n) => path.join(shots, n.slice(0, -4))) };
}

// The 640 x 350 picture of a snapshot as PNG bytes: its own PNG in mode 9, else its cells drawn
// through the font.
export function snapshotPicture(base) {
  if (fs.existsSync(base + '.png')) return fs.readFileSync(base + '.png');
  const out = base + '.cells.png';
  execFileSync(env.cellsPicture, [base, out]);
  return fs.readFileSync(out);
}

// Opens a program's page with the AudioContext instrumented: every oscillator's frequency and
// its start and stop times land in window.labNotes; by default in a viewport that shows the
// screen at twice its size.
export async function openPage(browser, url, { wholeFactor = true } = {}) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    // A PNG (as base64) decoded in the page, for the comparisons below.
    window.labDecodePng = async (b64) => {
      const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const c = new OffscreenCanvas(bitmap.width, bitmap.height);
      const g = c.getContext('2d');
      g.drawImage(bitmap, 0, 0);
      return g.getImageData(0, 0, bitmap.width, bitmap.height);
    };
  });
  await page.evaluateOnNewDocument(() => {
    window.labNotes = [];
    const Context = window.AudioContext;
    if (!Context) return;
    const create = Context.prototype.createOscillator;
    Context.prototype.createOscillator = function () {
      const osc = create.call(this);
      const note = { type: null, frequency: null, start: null, stop: null };
      window.labNotes.push(note);
      const set = osc.frequency.setValueAtTime.bind(osc.frequency);
      osc.frequency.setValueAtTime = (value, time) => { note.frequency = value; return set(value, time); };
      const start = osc.start.bind(osc), stop = osc.stop.bind(osc);
      osc.start = (t) => { note.type = osc.type; note.start = t; return start(t); };
      osc.stop = (t) => { note.stop = t; return stop(t); };
      return osc;
    };
  });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  // Leaving a page mid-run asks first; the tests leave when they are done.
  page.on('dialog', (d) => d.type() === 'beforeunload' && d.accept());
  if (wholeFactor) await page.setViewport({ width: 1280, height: 800 });
  await page.goto(url, { waitUntil: 'load' });
  // The stage made exactly twice the picture, so that the canvas is the picture's pixels
  // repeated.
  if (wholeFactor) {
    const bar = await page.evaluate(() => innerHeight - document.getElementById('stage').clientHeight);
    await page.setViewport({ width: 1280, height: 700 + bar });
    await page.waitForFunction(() => LabPage.factor === 2);
  }
  page.labErrors = errors;
  return page;
}

// Waits until the program waits for a key with none left, or has ended.
export async function idle(page) {
  return page.evaluate(() => LabPage.idle());
}

// Two PNG files decoded in the page: their size, and whether every pixel is the same.
export async function samePicture(page, pngA, pngB) {
  return page.evaluate(async (a, b) => {
    const x = await labDecodePng(a), y = await labDecodePng(b);
    const same = x.width === y.width && x.height === y.height &&
                 x.data.every((v, i) => v === y.data[i]);
    return { width: x.width, height: x.height, same };
  }, pngA.toString('base64'), pngB.toString('base64'));
}

// The canvas as the page shows it, compared in the page with a reference PNG scaled by the
// page's factor: the number of pixels that differ, outside the cursor's cell when `cursor` is
// given (the cursor blinks on its own).
export async function compareCanvas(page, referencePng) {
  const shot = await (await page.$('#screen')).screenshot({ type: 'png' });
  return page.evaluate(async (shotB64, refB64) => {
    const shot = await labDecodePng(shotB64), ref = await labDecodePng(refB64);
    const f = LabPage.factor;
    const cursor = LabPage.cursor();
    let differ = 0, first = null;
    if (shot.width !== ref.width * f || shot.height !== ref.height * f)
      return { differ: -1, size: [shot.width, shot.height], factor: f };
    for (let y = 0; y < shot.height; ++y)
      for (let x = 0; x < shot.width; ++x) {
        const rx = Math.floor(x / f), ry = Math.floor(y / f);
        const i = 4 * (y * shot.width + x), j = 4 * (ry * ref.width + rx);
        if (shot.data[i] === ref.data[j] && shot.data[i + 1] === ref.data[j + 1] &&
            shot.data[i + 2] === ref.data[j + 2]) continue;
        if (cursor.visible && Math.floor(rx / 8) === cursor.col - 1 &&
            Math.floor(ry / 14) === cursor.row - 1 && ry % 14 >= cursor.lines[0] &&
            ry % 14 <= cursor.lines[1]) continue;
        ++differ;
        if (!first) first = [rx, ry];
      }
    return { differ, first, factor: f };
  }, shot.toString('base64'), referencePng.toString('base64'));
}

// The members of a zip file (a workbook) by name, inflated, as its local headers give them.
export function zipMembers(bytes) {
  const members = {};
  for (let at = 0; at + 30 <= bytes.length && bytes.readUInt32LE(at) === 0x04034b50;) {
    const method = bytes.readUInt16LE(at + 8), size = bytes.readUInt32LE(at + 18);
    const from = at + 30 + bytes.readUInt16LE(at + 26) + bytes.readUInt16LE(at + 28);
    const name = bytes.subarray(at + 30, at + 30 + bytes.readUInt16LE(at + 26)).toString('utf8');
    const data = bytes.subarray(from, from + size);
    members[name] = method === 8 ? zlib.inflateRawSync(data) : data;
    at = from + size;
  }
  return members;
}
