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
      this.image = this.ctx.createImageData(W, H);
      this.rgba = new Uint32Array(this.image.data.buffer);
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

    // Composes [x0, x1) x [y0, y1) of the picture into the canvas.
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
      this.ctx.putImageData(this.image, 0, 0, x0, y0, x1 - x0, y1 - y0);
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

    // The largest whole factor (in device pixels) that fits the stage; a fraction below 1.
    fit(stage) {
      const ratio = window.devicePixelRatio || 1;
      const room = Math.min(stage.clientWidth * ratio / W, stage.clientHeight * ratio / H);
      const factor = room >= 1 ? Math.floor(room) : room;
      this.canvas.style.width = (W * factor / ratio) + 'px';
      this.canvas.style.height = (H * factor / ratio) + 'px';
      this.factor = factor;
    }
  }

  // ---- The keyboard -------------------------------------------------------------------------

  // DOM key names to the key-script names the program reads.
  const NAMED = {
    Enter: 'Enter', Escape: 'Esc', Backspace: 'Backspace', Tab: 'Tab',
    ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right',
    Home: 'Home', End: 'End', PageUp: 'PgUp', PageDown: 'PgDn', Insert: 'Ins', Delete: 'Del',
  };
  for (let n = 1; n <= 12; ++n) NAMED['F' + n] = 'F' + n;

  // The script name of a keydown that is not a typed character, or null.
  function namedKey(e) {
    const ctrl = e.ctrlKey && !e.altKey && !e.metaKey;
    if (ctrl && (e.code === 'KeyC' || e.code === 'Pause' || e.key === 'Cancel')) return 'Ctrl+Break';
    if (ctrl && /^Key[A-Z]$/.test(e.code)) return 'Ctrl+' + e.code.slice(3);
    return NAMED[e.key] || null;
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

    typed(text) {
      for (const ch of text) this.push(ch === '{' ? '{{' : ch);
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

  function attachKeys(field, keyboard) {
    field.addEventListener('keydown', (e) => {
      if (e.isComposing || e.keyCode === 229) return;
      const name = namedKey(e);
      if (name === null) return;  // a character: it comes as input
      e.preventDefault();
      keyboard.push('{' + name + '}');
    });
    const take = () => {
      const text = field.value;
      field.value = '';
      if (text) keyboard.typed(text.replace(/[\r\n]/g, ''));
    };
    field.addEventListener('input', (e) => {
      if (e.isComposing) return;
      // On-screen keyboards send some keys only as edits of the field.
      if (e.inputType === 'deleteContentBackward') { field.value = ''; keyboard.push('{Backspace}'); return; }
      if (e.inputType === 'insertLineBreak') { field.value = ''; keyboard.push('{Enter}'); return; }
      take();
    });
    field.addEventListener('compositionend', take);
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
    start: start,
    // Resolves once the program waits for a key with none waiting, and the screen is drawn.
    idle: idle,
    // Where the cursor is and which of a cell's lines it covers.
    cursor: () => Object.assign({ lines: screen.cursorLines }, screen.cursor),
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

  // A link's keys without {F12}: the report key's downloads come only from a real key press.
  // "{{" is a literal brace and stays as it is.
  function withoutReportKey(script) {
    return script.replace(/\{\{|\{F12\}/g, (piece) => (piece === '{F12}' ? '' : piece));
  }

  function ended(status) {
    page.state = 'ended';
    page.exitStatus = status;
    screen.stop();
    keyboard.cancel();
    const why = page.messages.length ? ' — ' + page.messages[page.messages.length - 1] : '';
    setStatus((status === 0 ? 'Программа завершена.' : 'Программа завершена с кодом ' + status + '.') + why);
    if (program === 'profile') offerResults();
    const again = $('again');
    again.hidden = false;
    again.focus();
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
  const TYPES = { png: 'image/png', txt: 'text/plain;charset=utf-8', csv: 'text/csv;charset=utf-8' };
  function offerFile(name) {
    let bytes;
    try {
      bytes = page.module.FS.readFile(name);
    } catch (e) {
      return;
    }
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

  function run() {
    const number = ++runNumber;
    page.state = 'running';
    page.exitStatus = null;
    page.keyWaits = 0;
    page.messages = [];
    page.offered = [];
    page.firstScreenMs = null;
    document.body.dataset.state = 'running';
    $('again').hidden = true;
    $('download').hidden = true;
    setStatus('Работает. Щёлкните по экрану, если клавиши не доходят.');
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
          if (page.firstScreenMs === null) {
            page.firstScreenMs = performance.now() - started;
            page.firstScreenAt = performance.now();  // since the page began to load
          }
        },
        nextKey: (timeoutMs) => {
          if (timeoutMs === null) ++page.keyWaits;
          return keyboard.next(timeoutMs);
        },
        sleep: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
        play: (notes) => speaker.play(notes),
        notify: mine((text, ms) => notify(text, ms)),
        offer: mine((name) => offerFile(name)),
      },
    };
    factory(module).then((instance) => { page.module = instance; });
    page.module = module;
  }

  // The runtime ends a run by throwing its ExitStatus out of the last wait's promise; the run's
  // end has been shown by then (onExit), so that is no error of the page.
  window.addEventListener('unhandledrejection', (e) => {
    if (e.reason && e.reason.name === 'ExitStatus') e.preventDefault();
  });

  function start(moduleFactory, name) {
    factory = moduleFactory;
    program = name;
    screen = new Screen($('screen'));
    keyboard = new Keyboard();
    speaker = new Speaker();
    const field = $('keys'), stage = $('stage');
    attachKeys(field, keyboard);
    // A key press that reaches the page before the program's first key: the sound may start.
    document.addEventListener('keydown', () => speaker.unlock(), true);
    document.addEventListener('pointerdown', () => speaker.unlock(), true);
    // The focus stays on the field while the program runs.
    const refocus = () => { if (page.state !== 'ended') field.focus({ preventScroll: true }); };
    field.addEventListener('blur', () => setTimeout(refocus, 0));
    stage.addEventListener('pointerdown', () => setTimeout(refocus, 0));
    window.addEventListener('focus', refocus);
    const fit = () => { screen.fit(stage); page.factor = screen.factor; };
    window.addEventListener('resize', fit);
    fit();
    $('again').addEventListener('click', () => { run(); refocus(); });
    refocus();
    run();
  }

  return page;
})();
