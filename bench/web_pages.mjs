#!/usr/bin/env node
// The web pages measured in headless Chromium: the gzipped size of each page, the time from
// starting to load a page to its first screen, and the browser's CPU while a program waits for
// a key and while linklab's plot hints cycle, against an empty page. Prints JSON rows for
// bench/run_all.py (or a table with --table).
//   node bench/web_pages.mjs --site build-web/site --single build-web/single [--runs 10] [--idle 10]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { launch, serve } from '../tests/web/browser.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const site = path.resolve(option('--site', 'build-web/site'));
const single = path.resolve(option('--single', 'build-web/single'));
const runs = Number(option('--runs', 10));
const idleSeconds = Number(option('--idle', 10));
const programs = ['linklab', 'detector', 'profile'];
const rows = [];
const row = (section, run, result, goal, detail) => rows.push({ section, run, result, goal, detail });

// ---- size ------------------------------------------------------------------------------------
const gz = (file) => zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
for (const p of programs) {
  // Everything a first visit fetches: the page, its script and style, the program, the icon,
  // the manifest and the service worker (not what the worker caches behind it: the other
  // programs and the workbook module).
  const parts = [`${p}.html`, 'lab.js', 'lab.css', `${p}.js`, `${p}.wasm`, 'lab-suite.svg',
                 'lab.webmanifest', 'sw.js'];
  const sizes = parts.map((f) => gz(path.join(site, f)));
  const total = sizes.reduce((a, b) => a + b, 0);
  row('gzipped size of a page', `${p}: all a first visit fetches`, kb(total), '≤ 150 KB',
      `wasm ${kb(sizes[4])}, loader ${kb(sizes[3])}, page script ${kb(sizes[1])}`);
}
// The workbook writer (libxlsxwriter and zlib), fetched when F12 first saves a workbook; there
// when the build had their sources.
if (fs.existsSync(path.join(site, 'workbook.wasm'))) {
  const sizes = ['workbook.js', 'workbook.wasm'].map((f) => gz(path.join(site, f)));
  row('gzipped size of a page', 'the workbook module: at the first F12 with numbers',
      kb(sizes[0] + sizes[1]), '', `wasm ${kb(sizes[1])}, loader ${kb(sizes[0])}`);
} else {
  row('gzipped size of a page', 'the workbook module: at the first F12 with numbers', 'none', '',
      'built without the workbook writer');
}
for (const p of programs)
  row('gzipped size of a single file', `${p}.html`, kb(gz(path.join(single, `${p}.html`))),
      '≤ 160 KB', 'the program gzipped inside, as base64; F12 saves no workbook');

// ---- load to first screen ------------------------------------------------------------------
const browser = await launch();
const server = await serve(site);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
for (const p of programs) {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.createBrowserContext();  // nothing cached
    const page = await context.newPage();
    await page.goto(`${server.url}${p}.html?clock=36000`);
    await page.waitForFunction(() => LabPage.firstScreenAt !== null);
    times.push(await page.evaluate(() => LabPage.firstScreenAt));
    await context.close();
  }
  row(`load to first screen, headless Chromium, median of ${runs}`, `${p}`,
      `${median(times).toFixed(0)} ms`, '≤ 150 ms',
      `range ${Math.min(...times).toFixed(0)}–${Math.max(...times).toFixed(0)} ms; loopback server, empty cache`);
}

// ---- CPU -----------------------------------------------------------------------------------
const ticks = Number(process.env.CLK_TCK || 100);
function processTree(root) {
  const children = new Map();
  for (const pid of fs.readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(pid));
    } catch { /* gone */ }
  }
  const all = [root];
  for (let i = 0; i < all.length; ++i) all.push(...(children.get(all[i]) || []));
  return all;
}
// CPU ticks (user and system) of each process.
function cpuTicks(pids) {
  const ticksOf = new Map();
  for (const pid of pids) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      ticksOf.set(pid, Number(f[11]) + Number(f[12]));
    } catch { /* gone */ }
  }
  return ticksOf;
}
// The ticks the processes alive at both ends used between them.
function usedTicks(before, after) {
  let sum = 0;
  for (const [pid, t] of after) if (before.has(pid)) sum += t - before.get(pid);
  return sum;
}
async function browserCpu(url, settle) {
  const page = await browser.newPage();
  await page.goto(url);
  await settle(page);
  await new Promise((r) => setTimeout(r, 1000));
  const pids = processTree(browser.process().pid);
  const before = cpuTicks(pids), start = performance.now();
  await new Promise((r) => setTimeout(r, idleSeconds * 1000));
  const used = usedTicks(before, cpuTicks(pids)), took = (performance.now() - start) / 1000;
  await page.close();
  return (100 * used / ticks) / took;
}
// Floors: an empty page, and a bare canvas that changes one cell at the rate of the cursor's
// blinking (7.5 a second) and of linklab's hints (30): what Chromium itself spends on a frame.
const floorPage = (name, body) => {
  const file = path.join(os.tmpdir(), `lab-${name}.html`);
  fs.writeFileSync(file, `<!DOCTYPE html><title>${name}</title><body style="margin:0">${body}`);
  return `file://${file}`;
};
const bareCanvas = (perSecond) => floorPage(`canvas-${perSecond}`,
  '<canvas id=c width=640 height=350 style="width:1280px;height:700px;image-rendering:pixelated">' +
  '</canvas><script>const g=c.getContext("2d",{alpha:false,desynchronized:true});let on=0;' +
  `setInterval(()=>{on^=1;g.fillStyle=on?"#aaa":"#000";g.fillRect(8,154,8,2)},${1000 / perSecond});</script>`);
const section = `browser CPU over ${idleSeconds} s, % of one core`;
const empty = await browserCpu(floorPage('empty', ''), async () => {});
row(section, 'an empty page (floor)', empty.toFixed(2), '', 'all of Chromium\'s processes');
const still = (page) => new Promise((r) => setTimeout(r, 200));
row(section, 'a bare canvas changing one cell 7.5 times a second (floor)',
    (await browserCpu(bareCanvas(7.5), still)).toFixed(2), '', 'Chromium\'s own cost of the frames');
row(section, 'a bare canvas changing one cell 30 times a second (floor)',
    (await browserCpu(bareCanvas(30), still)).toFixed(2), '', 'Chromium\'s own cost of the frames');
const menu = await browserCpu(`${server.url}linklab.html?clock=36000&keys=${encodeURIComponent('{Enter}tofe{Enter}')}`,
                              (page) => page.evaluate(() => LabPage.idle()));
row(section, 'linklab: waits for a key (menu, nothing blinks)', menu.toFixed(2),
    `≤ ${(empty + 0.5).toFixed(2)}`, 'floor + 0.5');
const waiting = await browserCpu(`${server.url}linklab.html?clock=36000`,
                                 (page) => page.evaluate(() => LabPage.idle()));
row(section, 'linklab: waits for a key (line input, cursor blinking)', waiting.toFixed(2),
    `≤ ${(empty + 0.5).toFixed(2)}`, 'floor + 0.5; the blinking cursor costs as the bare canvas at 7.5/s');
const plot = encodeURIComponent('{Enter}tofe{Enter}{Space}{Enter}1{Enter}1{Enter}x');
const hints = await browserCpu(`${server.url}linklab.html?clock=36000&keys=${plot}`,
                               () => new Promise((r) => setTimeout(r, 1500)));
row(section, 'linklab: plot key loop, cycling hints', hints.toFixed(2), '≤ 2',
    'the hints change colour at each poll, 30 a second: compare the bare canvas at 30/s');

await browser.close();
await server.close();
if (args.includes('--table')) {
  for (const r of rows) console.log(`| ${r.section} | ${r.run} | ${r.result} | ${r.goal} | ${r.detail} |`);
} else {
  console.log(JSON.stringify(rows));
}
