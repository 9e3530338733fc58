// The three programs' pages in headless Chromium (front end: web page): keys typed through the
// page reach the program, the canvas equals the headless picture of the same wait scaled by the
// page's factor, tunes reach WebAudio, the end of a run and its status are shown (an error stop
// with its explaining line), profile's results come as a download, F12's files too (the workbook
// made by a module fetched only then), and the single-file pages work from file:// (F12 there
// without the workbook).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';
import {
  browserAndSite, compareCanvas, env, idle, nativeRun, openPage, samePicture, snapshotPicture,
  zipMembers,
} from './browser.mjs';

const clock = 36000;
const shared = browserAndSite();

// The canvas at this wait against the last snapshot of a native headless run of `keys`.
async function expectScreenOf(page, program, keys) {
  const native = nativeRun(program, keys, { clock });
  assert.equal(native.status, 124, native.stderr);
  const result = await compareCanvas(page, snapshotPicture(native.shots.at(-1)));
  assert.ok(result.factor >= 1, `factor ${result.factor}`);
  assert.equal(result.differ, 0, `pixels differ from the headless picture: ${JSON.stringify(result)}`);
}

async function status(page) {
  return page.evaluate(() => ({ state: LabPage.state, exitStatus: LabPage.exitStatus,
                                 text: document.getElementById('status').textContent,
                                 again: !document.getElementById('again').hidden }));
}

async function waitForEnd(page) {
  await page.waitForFunction(() => LabPage.state === 'ended', { timeout: 20000 });
  return status(page);
}

describe('web page (Chromium)', () => {
  test('linklab: a Cyrillic name typed through the page, the verdict tune, the end', async () => {
    const page = await openPage(shared.browser, `${shared.server.url}linklab.html?clock=${clock}`);
    await idle(page);
    await expectScreenOf(page, 'linklab', '');
    await page.keyboard.press('Enter');
    // Typed as text, as a Russian layout or an input method delivers it.
    await page.keyboard.type('Иванов');
    await page.keyboard.press('Enter');
    await idle(page);
    await expectScreenOf(page, 'linklab', '{Enter}Иванов{Enter}');

    await page.keyboard.press('x');
    for (let i = 0; i < 5; ++i) {
      await page.keyboard.type('0');
      await page.keyboard.press('Enter');
    }
    await idle(page);  // the refusal and its tune have passed; a key ends the program
    await expectScreenOf(page, 'linklab', '{Enter}Иванов{Enter}x' + '0{Enter}'.repeat(5));
    const notes = await page.evaluate(() => window.labNotes);
    // E, D, C of octave 0, quarter notes (half a second) sounding 7/8 of their length.
    const pitch = (semitones) => 261.6255653005986 * 2 ** (-3 + semitones / 12);
    assert.equal(notes.length, 3, JSON.stringify(notes));
    [4, 2, 0].forEach((semitones, i) => {
      assert.equal(notes[i].type, 'square');
      assert.ok(Math.abs(notes[i].frequency - pitch(semitones)) < 1e-9, JSON.stringify(notes[i]));
      assert.ok(Math.abs(notes[i].stop - notes[i].start - 0.5 * 7 / 8) < 1e-6);
      if (i > 0) assert.ok(Math.abs(notes[i].start - notes[i - 1].start - 0.5) < 1e-6);
    });

    await page.keyboard.press('x');
    const end = await waitForEnd(page);
    assert.equal(end.exitStatus, 0);
    assert.ok(end.again, 'the run-again control is shown');
    assert.match(end.text, /завершена/);
    // The last screen stays, and a new run starts on the control.
    await expectScreenOf(page, 'linklab', '{Enter}Иванов{Enter}x' + '0{Enter}'.repeat(5));
    await page.click('#again');
    await idle(page);
    assert.equal((await status(page)).state, 'running');
    await expectScreenOf(page, 'linklab', '');
    assert.deepEqual(page.labErrors, []);
    await page.close();
  });

  // The plots wait for keys in a loop of short waits that cycles the hints: every one of them
  // and F12's files on a plot go through the page's waits.
  test('linklab: a link to its plots, "+" and F12 on a plot, then the end', async () => {
    const download = fs.mkdtempSync(path.join(os.tmpdir(), 'lab-download-'));
    const page = await openPage(shared.browser, `${shared.server.url}linklab.html?clock=${clock}`);
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: download });
    await idle(page);
    const keys = '{Enter}tofe{Enter}{Space}{Enter}1{Enter}1{Enter}';
    await page.keyboard.press('Enter');
    await page.keyboard.type('tofe');
    for (const key of ['Enter', 'Space', 'Enter']) await page.keyboard.press(key);
    for (let i = 0; i < 2; ++i) {
      await idle(page);
      await page.keyboard.type('1');
      await page.keyboard.press('Enter');
    }
    await idle(page);
    await expectScreenOf(page, 'linklab', keys);
    await page.keyboard.press('x');
    await page.waitForFunction(() => LabPage.mode === 9);
    await new Promise((resolve) => setTimeout(resolve, 300));  // the hints cycle
    await page.keyboard.type('+');
    await page.keyboard.press('F12');
    const saved = () => fs.readdirSync(download).filter((n) => /^linklab-.*\.png$/.test(n));
    for (let i = 0; i < 200 && !saved().length; ++i) await new Promise((r) => setTimeout(r, 50));
    assert.equal(saved().length, 1, JSON.stringify(fs.readdirSync(download)));
    assert.match((await status(page)).text, /saved: linklab-/);
    // The program did not see F12: Enter leaves the step plot for the frequency table.
    await page.keyboard.press('Enter');
    await idle(page);
    await expectScreenOf(page, 'linklab', keys + 'x+{Enter}');
    await page.keyboard.press('x');
    await page.waitForFunction(() => LabPage.mode === 9);
    await new Promise((resolve) => setTimeout(resolve, 300));
    await page.keyboard.press('Enter');
    await idle(page);
    await expectScreenOf(page, 'linklab', keys + 'x+{Enter}x{Enter}');
    await page.keyboard.press('Escape');
    const end = await waitForEnd(page);
    assert.equal(end.exitStatus, 0, end.text);
    assert.deepEqual(page.labErrors, []);
    await page.close();
  });

  test('detector: the title page and the diode table, Ctrl+C ends with 255', async () => {
    const page = await openPage(shared.browser, `${shared.server.url}detector.html?clock=${clock}`);
    await idle(page);
    await expectScreenOf(page, 'detector', '');
    await page.keyboard.press('Enter');
    await idle(page);
    await expectScreenOf(page, 'detector', '{Enter}');
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyC');
    await page.keyboard.up('Control');
    const end = await waitForEnd(page);
    assert.equal(end.exitStatus, 255);
    assert.match(end.text, /255/);
    assert.deepEqual(page.labErrors, []);
    await page.close();
  });

  test('linklab: the options a page does not have end the run with a usage error', async () => {
    const page = await openPage(shared.browser, `${shared.server.url}linklab.html?clock=${clock}`);
    await idle(page);
    // The page's program started again with a command line of its own, as a page's script could.
    const run = (args) => page.evaluate((args) => new Promise((resolve) => {
      const messages = [];
      lab_linklab({
        arguments: args,
        print: () => {},
        printErr: (text) => messages.push(text),
        onExit: (status) => resolve({ status, messages }),
        onAbort: (what) => resolve({ status: 134, messages: [...messages, String(what)] }),
        lab: { start() {}, show() {}, nextKey: () => new Promise(() => {}), sleep: () => null,
               play() {}, notify() {}, offer() {} },
      });
    }), args);
    const cases = [
      [['--help'], /the web page has no --help/],
      [['--version'], /the web page has no --version/],
      [['--display=none', '--keys=x'], /the web page has no headless front end/],
      [['--snapshots=shots'], /the web page writes no snapshots/],
    ];
    for (const [args, message] of cases) {
      const end = await run(args);
      assert.equal(end.status, 2, `${args}: ${JSON.stringify(end)}`);
      assert.match(end.messages.join('\n'), message, `${args}`);
    }
    assert.deepEqual(page.labErrors, []);
    await page.close();
  });

  test('profile: an error stop ends with its number and the line that explains it', async () => {
    const page = await openPage(shared.browser, `${shared.server.url}profile.html`);
    await idle(page);
    await page.keyboard.type('2,5');
    await page.keyboard.press('Enter');
    const end = await waitForEnd(page);
    assert.equal(end.exitStatus, 106);
    assert.match(end.text, /106/);
    assert.match(end.text, /здесь нужно целое число, а введено 2,5/);
    assert.match(end.text, /a whole number is asked for here, not 2,5/);
    await page.close();
  });

  // profile's page with downloads into a folder of the test, one section answered: at the
  // continue question. The keys of those answers come back for the native runs.
  async function profileSection(url = `${shared.server.url}profile.html`) {
    const download = fs.mkdtempSync(path.join(os.tmpdir(), 'lab-download-'));
    const page = await openPage(shared.browser, url);
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: download });
    await idle(page);
    const answers = ['2', '1000', '2', '500', '3.5', '1', '300', '600'];
    for (const a of answers) {
      await page.keyboard.type(a);
      await page.keyboard.press('Enter');
    }
    await idle(page);
    return { page, download, keys: answers.map((a) => a + '{Enter}').join('') };
  }

  test('profile: answers typed, the results file offered as a download', async () => {
    const { page, download, keys } = await profileSection();
    await expectScreenOf(page, 'profile', keys);
    await page.keyboard.type('1');
    await page.keyboard.press('Enter');
    const end = await waitForEnd(page);
    assert.equal(end.exitStatus, 0);
    assert.ok(await page.$eval('#download', (a) => !a.hidden));
    await page.click('#download');
    const file = path.join(download, 'rezalt1');
    for (let i = 0; i < 200 && !fs.existsSync(file); ++i) await new Promise((r) => setTimeout(r, 50));
    const native = nativeRun('profile', keys + '1{Enter}');
    assert.equal(native.status, 0, native.stderr);
    const expected = fs.readFileSync(path.join(native.dir, 'rezalt1'));
    assert.ok(expected.includes(Buffer.from('\r\n')));
    assert.deepEqual(fs.readFileSync(file), expected);
    assert.deepEqual(page.labErrors, []);
    await page.close();
  });

  test('profile: a link\'s ?keys= never presses F12, so no download starts without a click', async () => {
    const download = fs.mkdtempSync(path.join(os.tmpdir(), 'lab-download-'));
    const keys = '2{Enter}{F12}1000{Enter}{F12}';
    const page = await openPage(shared.browser, `${shared.server.url}profile.html?keys=${encodeURIComponent(keys)}`);
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: download });
    await idle(page);
    await expectScreenOf(page, 'profile', '2{Enter}1000{Enter}');
    assert.deepEqual(fs.readdirSync(download), []);
    assert.deepEqual(await page.evaluate(() => LabPage.offered.length), 0);
    assert.deepEqual(page.labErrors, []);
    await page.close();
  });

  // What the page fetched so far of the workbook module.
  const workbookFetches = (page) => page.evaluate(() => performance.getEntriesByType('resource')
    .map((e) => new URL(e.name).pathname.split('/').pop()).filter((n) => n.startsWith('workbook.')));

  test('profile: F12 saves the screen and the sections as downloads, the run goes on', async () => {
    const { page, download, keys } = await profileSection();
    // The workbook module comes only when F12 first needs it.
    assert.deepEqual(await workbookFetches(page), []);
    await page.keyboard.press('F12');
    const saved = () => fs.readdirSync(download).filter((n) => /^profile-\d{8}-\d{6}-\d{2,}-sections\.(png|txt|csv|xlsx)$/.test(n));
    for (let i = 0; i < 200 && saved().length < 4; ++i) await new Promise((r) => setTimeout(r, 50));
    assert.equal(saved().length, 4, JSON.stringify(fs.readdirSync(download)));
    assert.match((await status(page)).text, /saved: profile-\d{8}-\d{6}-\d{2,}-sections\.png \.txt \.csv \.xlsx/);
    // The program did not see the key: the screen is the one before it.
    await idle(page);
    await expectScreenOf(page, 'profile', keys);

    // The same moment in a native run: the same text and numbers, the same picture.
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'lab-native-f12-'));
    const native = nativeRun('profile', keys + '{F12}', { cwd: work });
    assert.equal(native.status, 124, native.stderr);
    const mine = fs.readdirSync(work).filter((n) => n.startsWith('profile-'));
    const of = (names, ext) => names.find((n) => n.endsWith(ext));
    for (const ext of ['.txt', '.csv'])
      assert.deepEqual(fs.readFileSync(path.join(download, of(saved(), ext))),
                       fs.readFileSync(path.join(work, of(mine, ext))), ext);
    // The workbook, made by the page's module from the program's table: the native one but for
    // the moment it was saved.
    const book = zipMembers(fs.readFileSync(path.join(download, of(saved(), '.xlsx'))));
    const nativeBook = zipMembers(fs.readFileSync(path.join(work, of(mine, '.xlsx'))));
    assert.deepEqual(Object.keys(book).sort(), Object.keys(nativeBook).sort());
    assert.ok('xl/workbook.xml' in book && 'xl/worksheets/sheet1.xml' in book);
    const moment = /\d{4}-\d\d-\d\d[T ]\d\d:\d\d:\d\dZ?/g;
    for (const name of Object.keys(book))
      assert.equal(book[name].toString('utf8').replace(moment, 'MOMENT'),
                   nativeBook[name].toString('utf8').replace(moment, 'MOMENT'), name);
    assert.deepEqual((await workbookFetches(page)).sort(), ['workbook.js', 'workbook.wasm']);
    const pixels = await samePicture(page, fs.readFileSync(path.join(download, of(saved(), '.png'))),
                                     fs.readFileSync(path.join(work, of(mine, '.png'))));
    assert.deepEqual(pixels, { width: 1280, height: 960, same: true });

    await page.keyboard.type('1');
    await page.keyboard.press('Enter');
    const end = await waitForEnd(page);
    assert.equal(end.exitStatus, 0);
    assert.deepEqual(page.labErrors, []);
    await page.close();
  });

  test('profile: a single file\'s F12 offers no workbook and says once why', async () => {
    const { page, download } = await profileSection(`file://${path.join(env.single, 'profile.html')}?clock=${clock}`);
    const saved = () => fs.readdirSync(download).filter((n) => n.startsWith('profile-'));
    const notice = () => page.$eval('#status', (s) => s.textContent);
    await page.keyboard.press('F12');
    for (let i = 0; i < 200 && saved().length < 3; ++i) await new Promise((r) => setTimeout(r, 50));
    assert.match(await notice(), /saved: profile-\S+-sections\.png \.txt \.csv — таблицу \.xlsx делают только страницы сайта\. — only the site's pages make the \.xlsx workbook\.$/);
    await page.keyboard.press('F12');
    for (let i = 0; i < 200 && saved().length < 6; ++i) await new Promise((r) => setTimeout(r, 50));
    assert.match(await notice(), /saved: profile-\S+-sections\.png \.txt \.csv$/);
    await new Promise((r) => setTimeout(r, 500));
    assert.deepEqual(saved().map((n) => path.extname(n)).sort(),
                     ['.csv', '.csv', '.png', '.png', '.txt', '.txt'], JSON.stringify(saved()));
    assert.deepEqual(page.labErrors, []);
    await page.close();
  });

  for (const program of ['linklab', 'detector', 'profile']) {
    test(`${program}: the single-file page runs from file://`, async () => {
      const page = await openPage(shared.browser, `file://${path.join(env.single, program + '.html')}?clock=${clock}`);
      await idle(page);
      await expectScreenOf(page, program, '');
      assert.deepEqual(page.labErrors, []);
      await page.close();
    });
  }
});
