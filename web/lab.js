// The page around a lab program built to WebAssembly: draws the PC screen the program hands
// over on the canvas, turns key presses into the program's keys, plays its tunes through
// WebAudio, and shows how the run ended. The program side is console/devices/web/device.cpp.
'use strict';

var LabPage = (function () {
  const W = 640, H = 350, CELL_W = 8, CELL_H = 14, COLS = 80, ROWS = 25;
  const KEYS_WAITING = 15;  // the PC's keyboard buffer

  // ---- The screen ---------------------------------------------------------------------------

  // Colour indices as the program drew them, composed with blinking and the cursor into the
  // canvas; only what changed is put.
  class Screen {
    constructor(canvas) {
      this.canvas = canvas;
      // Desynchronized: drawn straight to the screen, so a blink costs the compositor little.
      this.ctx = canvas.getContext('2d', { alpha: false, desynchronized: true });
      // The picture composed at its own size (colour indices, blinking, cursor), then scaled.
      this.rgba = new Uint32Array(W * H);
      this.bytes = new Uint8Array(this.rgba.buffer);
      this.indices = new Uint8Array(W * H);
      this.cells = new Uint8Array(2 * COLS * ROWS);
      this.mode = 0;
      this.cursor = { row: 1, col: 1, visible: false };
      this.palette = new Uint32Array(16);
      this.blinkMs = 267;
      this.cursorMs = 133;
      this.cursorLines = [11, 12];
      this.origin = performance.now();
      this.phase = this.phaseNow();
      this.timer = null;
      this.anyBlink = false;
      this.resize(W, H);
    }

    start(config) {
      // 0xRRGGBB to the canvas's bytes R, G, B, A in memory order.
      config.palette.forEach((rgb, i) => {
        this.palette[i] = 0xFF000000 | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
      });
      this.blinkMs = config.blinkMs;
      this.cursorMs = config.cursorMs;
      this.cursorLines = config.cursorLines;
      this.origin = performance.now();
      this.phase = this.phaseNow();
    }

    // What blinks, as it should be drawn now: bit 0 blinking text visible, bit 1 the cursor.
    phaseNow() {
      const t = performance.now() - this.origin;
      return (Math.floor(t / this.blinkMs) % 2 === 0 ? 1 : 0) |
             (Math.floor(t / this.cursorMs) % 2 === 0 ? 2 : 0);
    }

    show(frame) {
      const before = Object.assign({}, this.cursor);
      this.indices.set(frame.pixels.subarray(frame.firstY * W, frame.lastY * W), frame.firstY * W);
      this.cells.set(frame.cells);
      this.mode = frame.mode;
      this.cursor = frame.cursor;
      this.anyBlink = false;
      if (this.mode !== 9)
        for (let i = 1; i < this.cells.length; i += 2)
          if (this.cells[i] & 0x80) { this.anyBlink = true; break; }
      this.phase = this.phaseNow();
      if (frame.lastY > frame.firstY) this.draw(0, frame.firstY, W, frame.lastY);
      if (before.visible) this.drawCell(before.row, before.col);
      if (this.cursor.visible) this.drawCell(this.cursor.row, this.cursor.col);
      this.schedule();
    }

    drawCell(row, col) {
      this.draw((col - 1) * CELL_W, (row - 1) * CELL_H, col * CELL_W, row * CELL_H);
    }

    // Composes [x0, x1) x [y0, y1) of the picture, then puts it on the canvas scaled.
    draw(x0, y0, x1, y1) {
      const blinkHidden = this.anyBlink && !(this.phase & 1);
      const c = this.cursor;
      const cursorOn = c.visible && (this.phase & 2);
      for (let y = y0; y < y1; ++y) {
        const row = Math.floor(y / CELL_H), line = y % CELL_H;
        const onCursorLine = cursorOn && row === c.row - 1 &&
                             line >= this.cursorLines[0] && line <= this.cursorLines[1];
        for (let x = x0; x < x1; ++x) {
          let colour = this.indices[y * W + x];
          const col = x >> 3;
          if (blinkHidden || onCursorLine) {
            const attr = this.cells[2 * (row * COLS + col) + 1];
            if (blinkHidden && (attr & 0x80)) colour = attr >> 4 & 7;
            if (onCursorLine && col === c.col - 1) colour = c.colour;
          }
          this.rgba[y * W + x] = this.palette[colour & 15];
        }
      }
      this.put(x0, y0, x1, y1);
    }

    // The canvas in device pixels: each of its pixels the picture's pixels it covers, averaged
    // by the area each covers (at whole factors every pixel repeated exactly).
    resize(width, height) {
      this.canvas.width = width;
      this.canvas.height = height;
      this.image = this.ctx.createImageData(width, height);
      this.tapsX = areaTaps(W, width);
      this.tapsY = areaTaps(H, height);
      this.put(0, 0, W, H);
    }

    put(x0, y0, x1, y1) {
      const tx = this.tapsX, ty = this.tapsY, src = this.bytes, out = this.image.data;
      const width = this.canvas.width;
      const [ox0, ox1] = covering(tx, x0, x1), [oy0, oy1] = covering(ty, y0, y1);
      for (let oy = oy0; oy < oy1; ++oy) {
        const ys = ty.first[oy], yn = ty.count[oy], yw = ty.weights[oy];
        for (let ox = ox0; ox < ox1; ++ox) {
          const xs = tx.first[ox], xn = tx.count[ox], xw = tx.weights[ox];
          let r = 0, g = 0, b = 0;
          for (let j = 0; j < yn; ++j)
            for (let i = 0; i < xn; ++i) {
              const w = yw[j] * xw[i], at = 4 * ((ys + j) * W + xs + i);
              r += w * src[at];
              g += w * src[at + 1];
              b += w * src[at + 2];
            }
          const o = 4 * (oy * width + ox);  // rounded to the nearest by the clamped array
          out[o] = r;
          out[o + 1] = g;
          out[o + 2] = b;
          out[o + 3] = 255;
        }
      }
      if (ox1 > ox0 && oy1 > oy0) this.ctx.putImageData(this.image, 0, 0, ox0, oy0, ox1 - ox0, oy1 - oy0);
    }

    // Blinking text and the cursor are redrawn alone, at their own pace, and only while there
    // is something that blinks.
    schedule() {
      if (this.timer !== null) { clearTimeout(this.timer); this.timer = null; }
      if (!this.anyBlink && !this.cursor.visible) return;
      const t = performance.now() - this.origin;
      const wait = this.cursorMs - t % this.cursorMs + 1;
      this.timer = setTimeout(() => { this.timer = null; this.tick(); }, wait);
    }

    tick() {
      const now = this.phaseNow(), changed = now ^ this.phase;
      this.phase = now;
      if ((changed & 1) && this.anyBlink)
        for (let i = 0; i < COLS * ROWS; ++i)
          if (this.cells[2 * i + 1] & 0x80) this.drawCell(Math.floor(i / COLS) + 1, i % COLS + 1);
      if ((changed & 2) && this.cursor.visible) this.drawCell(this.cursor.row, this.cursor.col);
      this.schedule();
    }

    stop() {
      if (this.timer !== null) clearTimeout(this.timer);
      this.timer = null;
    }

    // As large as the stage allows with the picture's shape kept, in device pixels.
    fit(stage) {
      const ratio = window.devicePixelRatio || 1;
      const room = [Math.floor(stage.clientWidth * ratio), Math.floor(stage.clientHeight * ratio)];
      let width = Math.floor(room[1] * W / H), height = room[1];
      if (width > room[0]) { width = room[0]; height = Math.floor(room[0] * H / W); }
      width = Math.max(width, 1);
      height = Math.max(height, 1);
      this.canvas.style.width = (width / ratio) + 'px';
      this.canvas.style.height = (height / ratio) + 'px';
      if (width !== this.canvas.width || height !== this.canvas.height) this.resize(width, height);
      this.factor = width / W;
    }
  }

  // For each of `scaled` pixels along an axis, the `source` pixels it covers and their shares.
  function areaTaps(source, scaled) {
    const taps = { first: new Int32Array(scaled), count: new Int32Array(scaled), weights: [] };
    for (let o = 0; o < scaled; ++o) {
      // In units of 1 / scaled of a source pixel, so that the bounds are exact.
      const start = o * source, end = start + source;
      const first = Math.floor(start / scaled), last = Math.min(Math.ceil(end / scaled), source);
      const weights = [];
      for (let i = first; i < last; ++i)
        weights.push((Math.min(end, (i + 1) * scaled) - Math.max(start, i * scaled)) / source);
      taps.first[o] = first;
      taps.count[o] = last - first;
      taps.weights.push(weights);
    }
    return taps;
  }

  // The scaled pixels [o0, o1) that take any of the source pixels [s0, s1).
  function covering(taps, s0, s1) {
    let o0 = 0, o1 = taps.first.length;
    while (o0 < o1 && taps.first[o0] + taps.count[o0] <= s0) ++o0;
    while (o1 > o0 && taps.first[o1 - 1] >= s1) --o1;
    return [o0, o1];
  }

  // ---- The keyboard -------------------------------------------------------------------------

  // DOM key names to the key-script names the program reads.
  const NAMED = {
    Enter: 'Enter', Escape: 'Esc', Backspace: 'Backspace', Tab: 'Tab',
    ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right',
    Home: 'Home', End: 'End', PageUp: 'PgUp', PageDown: 'PgDn', Insert: 'Ins', Delete: 'Del',
  };
  for (let n = 1; n <= 12; ++n) NAMED['F' + n] = 'F' + n;

  // The script name of a keydown that is not a typed character, or null. Ctrl+V is the
  // browser's paste, which types the clipboard (see attachKeys).
  function namedKey(e) {
    const ctrl = e.ctrlKey && !e.altKey && !e.metaKey;
    if (ctrl && (e.code === 'KeyC' || e.code === 'Pause' || e.key === 'Cancel')) return 'Ctrl+Break';
    if (ctrl && /^Key[A-UW-Z]$/.test(e.code)) return 'Ctrl+' + e.code.slice(3);
    return NAMED[e.key] || null;
  }

  // Typed text in the key-script notation, a line break as Enter.
  function scriptOf(text) {
    return text.replace(/\{/g, '{{').replace(/\r\n?|\n/g, '{Enter}');
  }
  // Key presses waiting for the program, as key-script text, and the program's wait for one.
  class Keyboard {
    constructor() {
      this.queue = [];
      this.waiter = null;
    }

    push(text) {
      if (this.waiter) {
        const w = this.waiter;
        this.waiter = null;
        clearTimeout(w.timer);
        w.resolve(text);
      } else if (this.queue.length < KEYS_WAITING) {
        this.queue.push(text);
      }
    }

    // Typed text comes as one press, so that a paste reaches a waiting program whole.
    typed(text) {
      if (text) this.push(scriptOf(text));
    }

    // The next key press, waiting at most `timeoutMs` (null: without limit); null if none.
    next(timeoutMs) {
      if (this.queue.length) return Promise.resolve(this.queue.shift());
      if (timeoutMs === 0) return Promise.resolve(null);
      return new Promise((resolve) => {
        const w = { resolve, timer: null };
        if (timeoutMs !== null)
          w.timer = setTimeout(() => { if (this.waiter === w) this.waiter = null; resolve(null); },
                               timeoutMs);
        this.waiter = w;
      });
    }

    waiting() { return this.waiter !== null; }

    cancel() {
      if (this.waiter) clearTimeout(this.waiter.timer);
      this.waiter = null;
      this.queue = [];
    }
  }

  // Keys reach the program only while it runs: after its end they go nowhere, so the last
  // screen and its results stay until "Запустить снова" is chosen. Shift+Tab (which the PC's
  // programs read as Tab) leaves the screen for the rest of the page.
  function attachKeys(field, keyboard) {
    field.addEventListener('keydown', (e) => {
      if (e.isComposing || e.keyCode === 229) return;
      if (page.state !== 'running' || (e.key === 'Tab' && e.shiftKey)) return;
      // The keypad's decimal key typed '.' on the PC, whatever the layout gives (a Russian ',').
      const name = e.code === 'NumpadDecimal' && e.key.length === 1 && !e.ctrlKey && !e.altKey &&
                 !e.metaKey ? '.' : namedKey(e);
      if (name === null) return;  // a character: it comes as input
      e.preventDefault();
      keyboard.push(name === '.' ? name : '{' + name + '}');
    });
    const take = () => {
      const text = field.value;
      field.value = '';
      if (page.state === 'running') keyboard.typed(text);
    };
    field.addEventListener('input', (e) => {
      if (e.isComposing) return;
      if (page.state !== 'running') { field.value = ''; return; }
      // On-screen keyboards send some keys only as edits of the field.
      if (e.inputType === 'deleteContentBackward') { field.value = ''; keyboard.push('{Backspace}'); return; }
      if (e.inputType === 'insertLineBreak') { field.value = ''; keyboard.push('{Enter}'); return; }
      take();
    });
    field.addEventListener('compositionend', take);
  }

  // The touch screen's bar of the PC's keys: a press keeps the focus (and the system keyboard)
  // where it is.
  function attachKeyBar(bar, keyboard) {
    bar.addEventListener('pointerdown', (e) => {
      const button = e.target.closest('button[data-key]');
      if (!button) return;
      e.preventDefault();
      if (page.state === 'running') keyboard.push('{' + button.dataset.key + '}');
    });
  }

  // ---- Sound --------------------------------------------------------------------------------

  // Square waves; the audio context starts at the first key, as browsers allow.
  class Speaker {
    constructor() { this.context = null; }

    unlock() {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      if (!this.context) this.context = new Context();
      if (this.context.state === 'suspended') this.context.resume();
    }

    // Each note sounds for its sounding part, so repeated notes are heard apart.
    play(notes) {
      const total = notes.reduce((sum, n) => sum + Math.max(n.seconds, 0), 0);
      const ctx = this.context;
      if (ctx && ctx.state === 'running') {
        let at = ctx.currentTime + 0.01;
        for (const n of notes) {
          const length = Math.max(n.seconds, 0);
          if (n.frequency > 0 && length > 0) {
            const osc = ctx.createOscillator(), gain = ctx.createGain();
            osc.type = 'square';
            osc.frequency.setValueAtTime(n.frequency, at);
            gain.gain.setValueAtTime(0.08, at);
            osc.connect(gain).connect(ctx.destination);
            osc.start(at);
            osc.stop(at + n.sounding);
          }
          at += length;
        }
      }
      return new Promise((resolve) => setTimeout(resolve, total * 1000));
    }
  }

  // ---- The page -----------------------------------------------------------------------------

  const page = {
    state: 'loading',   // loading, running, ended
    exitStatus: null,
    firstScreenMs: null,  // from the start of the run
    firstScreenAt: null,  // from the start of loading the page
    keyWaits: 0,        // waits for a key so far in this run
    factor: 1,
    messages: [],       // what the program wrote on stderr
    offered: [],        // the files offered as downloads in this run: { name, bytes }
    resultsSaved: true, // profile's results of the last run were downloaded (or there are none)
    start: start,
    // Resolves once the program waits for a key with none waiting, and the screen is drawn.
    idle: idle,
    // Where the cursor is and which of a cell's lines it covers.
    cursor: () => Object.assign({ lines: screen.cursorLines }, screen.cursor),
    get mode() { return screen.mode; },
  };

  let screen, keyboard, speaker, factory, program, runNumber = 0;
  let notice = null;  // the status line's notice: { before, timer }

  function $(id) { return document.getElementById(id); }

  // The status line; a notice still showing is over.
  function setStatus(text) {
    if (notice) clearTimeout(notice.timer);
    notice = null;
    $('status').textContent = text;
  }

  function idle() {
    return new Promise((resolve) => {
      const check = () => {
        if (page.state === 'ended' || (keyboard.waiting() && !keyboard.queue.length)) {
          requestAnimationFrame(() => resolve(page.state));
        } else {
          setTimeout(check, 10);
        }
      };
      check();
    });
  }

  // The program's flags from the page address: ?clock=SECONDS&keys=SCRIPT.
  function programArguments() {
    const params = new URLSearchParams(location.search);
    const args = [];
    if (params.has('clock')) args.push('--clock=' + params.get('clock'));
    if (params.has('keys')) args.push('--keys=' + withoutReportKey(params.get('keys')));
    return args;
  }

  // The program's file did not come (a broken connection, a folder copied without it).
  const MISSING = 'Не удалось загрузить программу: обновите страницу, когда связь восстановится. — ' +
                  'The program could not be loaded: reload the page once the connection is back.';
  const OLD_BROWSER = 'Этот браузер не может запустить программу: нужен браузер с WebAssembly. — ' +
                      'This browser cannot run the program: it needs WebAssembly.';

  // A link's keys without {F12}: the report key's downloads come only from a real key press.
  // "{{" is a literal brace and stays as it is.
  function withoutReportKey(script) {
    return script.replace(/\{\{|\{F12\}/g, (piece) => (piece === '{F12}' ? '' : piece));
  }

  function ended(status) {
    const loaded = page.firstScreenAt !== null;
    page.state = 'ended';
    page.exitStatus = status;
    screen.stop();
    keyboard.cancel();
    // A refused command line (a bad ?keys=) is explained by the program's first line.
    const line = status === 2 ? page.messages[0] : page.messages[page.messages.length - 1];
    const why = line ? ' — ' + line : '';
    if (!loaded && status === 134) setStatus(MISSING);
    else setStatus((status === 0 ? 'Программа завершена.' : 'Программа завершена с кодом ' + status + '.') + why);
    if (program === 'profile') offerResults();
    // The control is shown, not focused: a key pressed at the end must not start a new run.
    $('again').hidden = false;
    document.body.dataset.state = 'ended';
  }

  // The results file as it is on disk: CP866 bytes, CR LF line ends.
  function offerResults() {
    const link = $('download');
    let bytes = null;
    try {
      bytes = page.module.FS.readFile('/rezalt1');
    } catch (e) {
      return;
    }
    if (link.href) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.hidden = false;
    page.results = bytes;
    page.resultsSaved = false;
  }

  // What F12 saved, in the status line for a moment.
  function notify(text, ms) {
    const status = $('status');
    if (notice) clearTimeout(notice.timer);
    const before = notice ? notice.before : status.textContent;
    status.textContent = text;
    notice = { before, timer: setTimeout(() => { status.textContent = before; notice = null; }, ms) };
  }

  // A file the program wrote for the user (F12's picture, text and numbers), as a download.
  const TYPES = {
    png: 'image/png', txt: 'text/plain;charset=utf-8', csv: 'text/csv;charset=utf-8',
    svg: 'image/svg+xml',
    xlsx: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
  };
  function offerFile(name) {
    let bytes;
    try {
      bytes = page.module.FS.readFile(name);
    } catch (e) {
      return;
    }
    if (!workbookTable(name, bytes)) {
      download(name, bytes);
    } else if (typeof labProgram === 'string') {
      workbookLeftOut = true;  // a single file has no workbook module to fetch
    } else {
      makeWorkbook(bytes).then((book) => download(name, book),
                               (e) => { console.warn(e); notify(WORKBOOK_FAILED, noticeMs); });
    }
  }

  // The page's program saves F12's workbook in a text form of its own (it begins with this
  // line); the workbook module, fetched once when first needed, makes the .xlsx of it.
  const WORKBOOK_TABLE = 'lab-workbook-table 1\n';
  const WORKBOOK_FAILED = 'Таблица .xlsx не сделана: остальные файлы сохранены. — ' +
                          'The .xlsx workbook could not be made: the other files are saved.';
  const NO_WORKBOOK = 'таблицу .xlsx делают только страницы сайта. — ' +
                      'only the site\'s pages make the .xlsx workbook.';
  let workbookFactory = null, workbookLeftOut = false, workbookExplained = false, noticeMs = 5000;
  function workbookTable(name, bytes) {
    if (!name.endsWith('.xlsx') || bytes.length < WORKBOOK_TABLE.length) return false;
    for (let i = 0; i < WORKBOOK_TABLE.length; ++i)
      if (bytes[i] !== WORKBOOK_TABLE.charCodeAt(i)) return false;
    return true;
  }
  function workbookModule() {
    if (!workbookFactory) {
      workbookFactory = new Promise((resolve, reject) => {
        const tag = document.createElement('script');
        tag.src = 'workbook.js';
        tag.onload = () => (typeof lab_workbook === 'function' ? resolve(lab_workbook)
                                                               : reject(new Error('workbook.js')));
        tag.onerror = () => { tag.remove(); reject(new Error('workbook.js did not load')); };
        document.head.appendChild(tag);
      });
      // A module that did not come is fetched again at the next workbook.
      workbookFactory.catch(() => { workbookFactory = null; });
    }
    return workbookFactory;
  }
  // An instance for each workbook: its run ends with its main.
  function makeWorkbook(table) {
    let status = null;
    return workbookModule()
      .then((factory) => factory({ noInitialRun: true, onExit: (code) => { status = code; },
                                   print: (t) => console.log(t), printErr: (t) => console.warn(t) }))
      .then((instance) => {
        instance.FS.writeFile('/table', table);
        try {
          const returned = instance.callMain(['/table', '/workbook.xlsx']);
          if (status === null) status = returned;
        } catch (e) {
          if (!e || e.name !== 'ExitStatus') throw e;
          status = e.status;
        }
        if (status) throw new Error('the workbook module ended with ' + status);
        return instance.FS.readFile('/workbook.xlsx');
      });
  }

  // F12's notice; in a single file, without the workbook it left out.
  function reportNotice(text, ms) {
    noticeMs = ms;
    if (workbookLeftOut) {
      workbookLeftOut = false;
      text = text.replace(' .xlsx', '');
      if (!workbookExplained) text += ' — ' + NO_WORKBOOK;
      workbookExplained = true;
    }
    notify(text, ms);
  }

  function download(name, bytes) {
    const type = TYPES[name.split('.').pop()] || 'application/octet-stream';
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    page.offered.push({ name, bytes });
  }

  // The text rows for screen readers, each row its own line so that only a changed row is read
  // again; a graphics screen is named as one, before the text written on it.
  let rowsShown = [];
  function mirrorRows(mode, text) {
    const rows = text.split('\n');
    if (mode === 9) rows.unshift('Графический экран — graphics screen: ' + document.title);
    const region = $('rows');
    while (region.children.length < rows.length) region.appendChild(document.createElement('div'));
    while (region.children.length > rows.length) region.lastChild.remove();
    rows.forEach((row, i) => { if (rowsShown[i] !== row) region.children[i].textContent = row; });
    rowsShown = rows;
  }

  function run() {
    const number = ++runNumber;
    page.state = 'running';
    page.exitStatus = null;
    page.keyWaits = 0;
    page.messages = [];
    page.offered = [];
    page.firstScreenMs = null;
    page.firstScreenAt = null;
    page.resultsSaved = true;
    document.body.dataset.state = 'running';
    $('again').hidden = true;
    $('download').hidden = true;
    setStatus('Загрузка…');
    keyboard.cancel();
    const started = performance.now();
    const mine = (f) => function () { if (number === runNumber) return f.apply(null, arguments); };
    const module = {
      arguments: programArguments(),
      print: mine((text) => console.log(text)),
      printErr: mine((text) => { page.messages.push(text); console.warn(text); }),
      onExit: mine((status) => ended(status)),
      onAbort: mine((what) => { page.messages.push(String(what)); ended(134); }),
      lab: {
        start: (config) => screen.start(config),
        show: (frame) => {
          if (number !== runNumber) return;
          screen.show(frame);
          mirrorRows(frame.mode, frame.rows);
          if (page.firstScreenMs === null) {
            page.firstScreenMs = performance.now() - started;
            page.firstScreenAt = performance.now();  // since the page began to load
            setStatus('Работает. Щёлкните по экрану, если клавиши не доходят; Shift+Tab — к ссылкам страницы.');
          }
        },
        nextKey: (timeoutMs) => {
          if (timeoutMs === null) ++page.keyWaits;
          return keyboard.next(timeoutMs);
        },
        sleep: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
        play: (notes) => speaker.play(notes),
        notify: mine((text, ms) => reportNotice(text, ms)),
        offer: mine((name) => offerFile(name)),
      },
    };
    programBinary().then((binary) => { if (binary) module.wasmBinary = binary; return factory(module); })
      .then((instance) => { page.module = instance; })
      .catch(mine(() => { if (page.state === 'running') ended(134); }));
    page.module = module;
  }

  // A single file carries its WebAssembly gzipped, as base64 (labProgram): unpacked once, by the
  // browser's own decompression.
  let unpacked = null;
  function programBinary() {
    if (typeof labProgram !== 'string') return Promise.resolve(null);
    if (!unpacked) {
      const packed = Uint8Array.from(atob(labProgram), (c) => c.charCodeAt(0));
      unpacked = new Response(new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip')))
        .arrayBuffer().then((buffer) => new Uint8Array(buffer));
    }
    return unpacked;
  }

  // The runtime ends a run by throwing its ExitStatus out of the last wait's promise; the run's
  // end has been shown by then (onExit), so that is no error of the page.
  window.addEventListener('unhandledrejection', (e) => {
    if (e.reason && e.reason.name === 'ExitStatus') e.preventDefault();
  });

  function start(moduleFactory, name) {
    program = name;
    const old = typeof WebAssembly !== 'object' ||
                (typeof labProgram === 'string' && typeof DecompressionStream !== 'function');
    if (old || typeof moduleFactory !== 'function') {
      $('status').textContent = old ? OLD_BROWSER : MISSING;
      return;
    }
    factory = moduleFactory;
    screen = new Screen($('screen'));
    keyboard = new Keyboard();
    speaker = new Speaker();
    const field = $('keys'), stage = $('stage');
    attachKeys(field, keyboard);
    attachKeyBar($('keybar'), keyboard);
    // A key press that reaches the page before the program's first key: the sound may start.
    document.addEventListener('keydown', () => speaker.unlock(), true);
    document.addEventListener('pointerdown', () => speaker.unlock(), true);
    // The focus stays on the field while the program runs, unless the user took it elsewhere on
    // the page; clicking the screen brings it back.
    const refocus = () => { if (page.state !== 'ended') field.focus({ preventScroll: true }); };
    const nowhere = () => !document.activeElement || document.activeElement === document.body;
    field.addEventListener('blur', () => setTimeout(() => { if (nowhere()) refocus(); }, 0));
    stage.addEventListener('pointerdown', () => setTimeout(refocus, 0));
    window.addEventListener('focus', () => { if (nowhere()) refocus(); });
    // Touch screens get the bar of PC keys.
    const touch = matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;
    $('keybar').hidden = !touch;
    const fit = () => { screen.fit(stage); page.factor = screen.factor; };
    window.addEventListener('resize', fit);
    if (window.ResizeObserver) new ResizeObserver(fit).observe(stage);
    fit();
    $('again').addEventListener('click', () => { run(); refocus(); });
    $('download').addEventListener('click', () => { page.resultsSaved = true; });
    // Leaving the page mid-run, or with results not downloaded, asks first.
    window.addEventListener('beforeunload', (e) => {
      if (page.state === 'running' || !page.resultsSaved) {
        e.preventDefault();
        e.returnValue = '';
      }
    });
    // Offline after the first visit (a site only: a single file has nothing to fetch).
    if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol))
      navigator.serviceWorker.register('sw.js').catch(() => {});
    refocus();
    run();
  }

  return page;
})();
