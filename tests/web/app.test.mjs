// The pages as a web app in headless Chromium (front end: web page): no run lost by a key after
// its end, the keypad's decimal key under a Russian layout, ?clock= drawing as --clock does,
// phones and the key bar, offline after a first visit and a new build's cache, leaving the
// screen by keyboard, paste, the screen-reader mirror of the rows, and honest status lines.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';
import { browserAndSite, env, idle, nativeRun, openPage, serve } from './browser.mjs';

const clock = 36000;
const shared = browserAndSite();

// The live region's rows as a snapshot's text file holds them (after the line that names a
// graphics screen).
async function rowsShown(page) {
  return page.evaluate(() => [...document.getElementById('rows').children]
    .slice(LabPage.mode === 9 ? 1 : 0).map((row) => row.textContent + '\n').join(''));
}

// The text the native headless run of `keys` shows at its last wait.
function nativeText(program, keys) {
  const native = nativeRun(program, keys, { clock });
  assert.equal(native.status, 124, native.stderr);
  return fs.readFileSync(native.shots.at(-1) + '.txt', 'utf8');
}

async function expectRowsOf(page, program, keys) {
  await idle(page);
  assert.equal(await rowsShown(page), nativeText(program, keys));
}

async function state(page) {
  return page.evaluate(() => ({
    state: LabPage.state, status: document.getElementById('status').textContent,
    again: !document.getElementById('again').hidden,
    download: !document.getElementById('download').hidden,
    focus: document.activeElement && document.activeElement.id,
  }));
}

// A key press as a Russian layout sends it: the keypad's decimal key gives ','.
async function russianKeypadDecimal(page) {
  const cdp = await page.createCDPSession();
  const key = { code: 'NumpadDecimal', key: ',', windowsVirtualKeyCode: 110, location: 3 };
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', text: ',', ...key });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
}

// profile's first section answered; 3.5 typed with the keypad's decimal key.
const answers = ['2', '1000', '2', '500', '3.5', '1', '300', '600'];
const sectionKeys = answers.map((a) => a + '{Enter}').join('');
async function answerSection(page) {
  for (const a of answers) {
    if (a === '3.5') {
      await page.keyboard.type('3');
      await russianKeypadDecimal(page);
      await page.keyboard.type('5');
    } else {
      await page.keyboard.type(a);
    }
    await page.keyboard.press('Enter');
  }
}

describe('web app (Chromium)', () => {
  test('profile: the keypad decimal types ".", keys after the end go nowhere, leaving asks', async () => {
    const page = await openPage(shared.browser, `${shared.server.url}profile.html`);
    await idle(page);
    await answerSection(page);
    await expectRowsOf(page, 'profile', sectionKeys);

    // A run under way: leaving the page asks first.
    let asked = null;
    page.removeAllListeners('dialog');
    page.on('dialog', (d) => { asked = d.type(); d.dismiss(); });
    await page.close({ runBeforeUnload: true });
    await new Promise((r) => setTimeout(r, 300));
    assert.equal(asked, 'beforeunload');
    assert.ok(!page.isClosed(), 'the page stays when the question is refused');

    await page.keyboard.type('1');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => LabPage.state === 'ended', { timeout: 20000 });
    const end = await state(page);
    const lastRows = await rowsShown(page);
    // Enter and Space right after the end, as a student goes on typing: nothing changes.
    for (const key of ['Enter', 'Space', 'Enter']) await page.keyboard.press(key);
    await new Promise((r) => setTimeout(r, 300));
    assert.deepEqual(await state(page), end);
    assert.ok(end.again && end.download && end.focus !== 'again', JSON.stringify(end));
    assert.equal(await rowsShown(page), lastRows);

    // The results not downloaded: leaving still asks; once downloaded, it does not.
    asked = null;
    await page.close({ runBeforeUnload: true });
    await new Promise((r) => setTimeout(r, 300));
    assert.equal(asked, 'beforeunload');
    const download = fs.mkdtempSync(path.join(os.tmpdir(), 'lab-download-'));
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: download });
    await page.click('#download');
    asked = null;
    await page.close({ runBeforeUnload: true });
    await new Promise((r) => setTimeout(r, 300));
    assert.equal(asked, null);
    assert.ok(page.isClosed());
  });

  test('the run-again control is chosen deliberately: by Shift+Tab to it and Enter', async () => {
    const page = await openPage(shared.browser, `${shared.server.url}detector.html?keys=${encodeURIComponent('{Ctrl+Break}')}`);
    await page.waitForFunction(() => LabPage.state === 'ended', { timeout: 20000 });
    const ran = await page.evaluate(() => LabPage.firstScreenAt);
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    assert.equal((await state(page)).focus, 'again');
    await page.keyboard.press('Enter');
    await page.waitForFunction((at) => LabPage.state === 'ended' && LabPage.firstScreenAt > at,
                               { timeout: 20000 }, ran);
    await page.close();
  });

  test('linklab: ?clock= with the admission keys draws the questions of --clock', async () => {
    const keys = '101{Enter}Петров{Enter}x';
    const expected = nativeText('linklab', keys);
    for (let load = 0; load < 5; ++load) {
      const page = await openPage(shared.browser,
        `${shared.server.url}linklab.html?clock=${clock}&keys=${encodeURIComponent(keys)}`);
      await idle(page);
      assert.equal(await rowsShown(page), expected, `load ${load + 1}`);
      await page.close();
    }
  });

  test('a phone: the screen spans the width, the key bar types Esc, arrows, Enter and F12', async () => {
    const page = await shared.browser.newPage();
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await page.goto(`${shared.server.url}detector.html?clock=${clock}`, { waitUntil: 'load' });
    await idle(page);
    const portrait = await page.evaluate(() => {
      const c = document.getElementById('screen'), r = c.getBoundingClientRect();
      const bar = document.getElementById('keybar').getBoundingClientRect();
      return { css: [r.width, r.height], device: [c.width, c.height], bottom: r.bottom,
               bar: !document.getElementById('keybar').hidden, barTop: bar.top,
               barBottom: bar.bottom, scrolls: document.documentElement.scrollHeight > innerHeight };
    });
    assert.deepEqual(portrait.device, [1170, 639]);
    assert.equal(portrait.css[0], 390);
    assert.ok(Math.abs(portrait.css[0] / 80 - 4.875) < 0.01);
    assert.ok(portrait.bar && portrait.barTop >= portrait.bottom - 1 && portrait.barBottom <= 844,
              JSON.stringify(portrait));
    assert.ok(!portrait.scrolls);

    const tap = async (key) => {
      await page.tap(`#keybar button[data-key="${key}"]`);
      await idle(page);
    };
    await tap('Esc');    // the title page, then the schematic
    await tap('Enter');  // to the diode table
    for (const key of ['Down', 'Down', 'Up', 'Right', 'Left']) await tap(key);
    await expectRowsOf(page, 'detector', '{Esc}{Enter}{Down}{Down}{Up}{Right}{Left}');
    assert.match(await page.$eval('#rows', (r) => r.firstChild.textContent), /^Графический экран — graphics screen: detector: /);
    await tap('F12');
    await page.waitForFunction(() => /saved: detector-/.test(document.getElementById('status').textContent));

    // Landscape: as large as fits beside the key bar.
    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await page.waitForFunction(() => document.getElementById('screen').width !== 1170);
    const landscape = await page.evaluate(() => {
      const s = document.getElementById('stage').getBoundingClientRect();
      const c = document.getElementById('screen').getBoundingClientRect();
      const bar = document.getElementById('keybar').getBoundingClientRect();
      return { stage: [s.width, s.height], screen: [c.width, c.height], right: c.right, barLeft: bar.left };
    });
    assert.ok(landscape.screen[1] >= landscape.stage[1] - 1 || landscape.screen[0] >= landscape.stage[0] - 1,
              JSON.stringify(landscape));
    assert.ok(landscape.right <= landscape.barLeft + 1 && landscape.screen[0] > 600, JSON.stringify(landscape));
    await page.close();
  });

  test('the keyboard leaves the screen by Shift+Tab, a click comes back, a paste types', async () => {
    const page = await openPage(shared.browser, `${shared.server.url}profile.html`);
    await idle(page);
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    await new Promise((r) => setTimeout(r, 100));
    assert.equal((await state(page)).focus, 'home');
    await page.click('#stage');
    await new Promise((r) => setTimeout(r, 100));
    assert.equal((await state(page)).focus, 'keys');

    await shared.browser.defaultBrowserContext().overridePermissions(shared.server.url.slice(0, -1),
      ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    await page.evaluate(() => navigator.clipboard.writeText('2\n1000\n'));
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyV', { commands: ['Paste'] });
    await page.keyboard.up('Control');
    await expectRowsOf(page, 'profile', '2{Enter}1000{Enter}');
    await page.close();
  });

  test('status lines: a refused ?keys= says why, a missing program file says so', async () => {
    const page = await openPage(shared.browser, `${shared.server.url}linklab.html?keys=${encodeURIComponent('{Bad')}`,
                                { wholeFactor: false });
    await page.waitForFunction(() => LabPage.state === 'ended', { timeout: 20000 });
    assert.match((await state(page)).status, /кодом 2\. — linklab: bad key script: .*position 1/);
    await page.close();

    const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'lab-site-'));
    fs.cpSync(env.site, copy, { recursive: true });
    fs.rmSync(path.join(copy, 'profile.wasm'));
    const broken = await serve(copy);
    const missing = await openPage(shared.browser, `${broken.url}profile.html`, { wholeFactor: false });
    await missing.waitForFunction(() => LabPage.state === 'ended', { timeout: 20000 });
    assert.match((await state(missing)).status, /^Не удалось загрузить программу.* — The program could not be loaded/);
    assert.equal(await missing.title(), 'profile: спрямление профиля пути — straightening a track profile');
    await missing.close();
    await broken.close();
  });

  test('a workbook module that does not come: F12 says so and offers the other files', async () => {
    const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'lab-site-'));
    fs.cpSync(env.site, copy, { recursive: true });
    fs.rmSync(path.join(copy, 'workbook.wasm'));
    const broken = await serve(copy);
    const page = await openPage(shared.browser, `${broken.url}profile.html`, { wholeFactor: false });
    const download = fs.mkdtempSync(path.join(os.tmpdir(), 'lab-download-'));
    await (await page.createCDPSession()).send('Browser.setDownloadBehavior',
                                               { behavior: 'allow', downloadPath: download });
    await idle(page);
    await answerSection(page);
    await page.keyboard.press('F12');
    const failed = /^Таблица \.xlsx не сделана: остальные файлы сохранены\. — The \.xlsx workbook could not be made/;
    await page.waitForFunction((re) => new RegExp(re).test(document.getElementById('status').textContent),
                               { timeout: 20000 }, failed.source);
    const saved = () => fs.readdirSync(download).filter((n) => !n.endsWith('.crdownload'));
    for (let i = 0; i < 200 && saved().length < 3; ++i) await new Promise((r) => setTimeout(r, 50));
    assert.deepEqual(saved().map((n) => path.extname(n)).sort(), ['.csv', '.png', '.txt']);
    // The run goes on.
    assert.equal((await state(page)).state, 'running');
    await page.close();
    await broken.close();
  });

  test('offline after the first visit, and a new build replaces the cache', async () => {
    const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'lab-site-'));
    fs.cpSync(env.site, copy, { recursive: true });
    const site = await serve(copy);
    const page = await shared.browser.newPage();
    page.on('dialog', (d) => d.accept());
    await page.goto(`${site.url}profile.html`, { waitUntil: 'load' });
    const caches = () => page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      return (await caches.keys()).filter((n) => n.startsWith('lab-site-'));
    });
    const first = await caches();
    assert.equal(first.length, 1);
    assert.deepEqual(await page.evaluate(async () => {
      const icons = (await (await fetch('lab.webmanifest')).json()).icons;
      return icons.map((i) => i.sizes);
    }), ['48x48', '128x128', '256x256', 'any']);
    const installable = await (await page.createCDPSession()).send('Page.getInstallabilityErrors');
    assert.deepEqual(installable.installabilityErrors, []);

    await page.setOfflineMode(true);
    await page.reload({ waitUntil: 'load' });
    await idle(page);
    await answerSection(page);
    // F12's workbook offline: its module, never fetched by the page yet, comes from the cache.
    const download = fs.mkdtempSync(path.join(os.tmpdir(), 'lab-download-'));
    await (await page.createCDPSession()).send('Browser.setDownloadBehavior',
                                               { behavior: 'allow', downloadPath: download });
    await page.keyboard.press('F12');
    const book = () => fs.readdirSync(download).find((n) => n.endsWith('.xlsx'));
    for (let i = 0; i < 200 && !book(); ++i) await new Promise((r) => setTimeout(r, 50));
    assert.ok(book(), JSON.stringify(fs.readdirSync(download)));
    const bytes = fs.readFileSync(path.join(download, book()));
    assert.equal(bytes.subarray(0, 4).toString('latin1'), 'PK\x03\x04');
    assert.ok(bytes.includes('xl/workbook.xml'));
    await page.keyboard.type('1');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => LabPage.state === 'ended', { timeout: 20000 });
    assert.equal(await page.evaluate(() => LabPage.exitStatus), 0);
    assert.ok(await page.$eval('#download', (a) => !a.hidden));

    // A new build: another worker, whose cache alone is left.
    await page.setOfflineMode(false);
    const worker = path.join(copy, 'sw.js');
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/const VERSION = '[^']*'/,
                                                                   "const VERSION = 'next-build'"));
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(async () => {
      const names = (await caches.keys()).filter((n) => n.startsWith('lab-site-'));
      return names.length === 1 && names[0] === 'lab-site-next-build';
    }, { timeout: 20000, polling: 200 });
    await page.close();
    await site.close();
  });
});
