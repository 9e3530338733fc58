#!/usr/bin/env python3
"""Builds the three programs and the bench helpers (RelWithDebInfo, in a build directory of its
own) and prints one table: start to first screen in tmux, idle CPU at the waits, bytes written
to the terminal, peak memory of each front end and the cost of whole headless runs, all measured
side by side in one run on this machine.

usage: bench/run_all.py [--build DIR] [--runs N] [--idle SECONDS] [--no-build]
Needs cmake and tmux; Xvfb for the window rows, valgrind for the instruction counts and Google
Benchmark for the function timings, emscripten, Node and Chromium for the web pages (rows are
left out or marked n/a without them)."""
import argparse
import json
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from pty_session import PtyProgram, cpu_seconds, peak_rss_kb, run_seconds
from tmux_control import Tmux

ROOT = Path(__file__).resolve().parent.parent

# Key roads (the key-script notation of --keys); the instructor name "tofe" leads to the menu.
TO_MENU = "{Enter}tofe{Enter}"
INVESTIGATIONS = [["1", "1"], ["1", "1"], ["2"], ["1", "1", "0.5"]]  # k, t, d of each link


def investigation(typed):
    """From the menu, one item on: the parameters, the step table, its plot, the frequency
    table, its plot, back to the menu."""
    return "{Space}{Enter}" + "".join(v + "{Enter}" for v in typed) + "x{Enter}x{Enter}"


LINKLAB_ROAD = TO_MENU + "".join(investigation(t) for t in INVESTIGATIONS) + "{Esc}"
TO_STEP_TABLE = TO_MENU + "{Space}{Enter}1{Enter}1{Enter}"
TO_STEP_PLOT = TO_STEP_TABLE + "x"
TO_DIODES = "{Enter}{Enter}"  # detector: title page, schematic
GRAPHICS_METHODS = ["braille", "kitty", "sixel", "blocks"]
DETECTOR_ROAD = (TO_DIODES + "{Enter}{Enter}"  # diode table, diode page
                 "0.8{Enter}465000{Enter}5000{Enter}{Enter}{Enter}"
                 "15000{Enter}10000{Enter}{Enter}10{Enter}8{Enter}100{Enter}{Enter}"
                 "25{Enter}2e-3{Enter}{Enter}{Enter}")
PROFILE_ROAD = "".join(v + "{Enter}" for v in [
    "1", "987.654", "-1.5", "2", "300", "600", "150", "0.996", "3", "2", "1000", "0", "1000",
    "4", "0", "300", "600", "2", "3", "100", "9.9996", "200", "1", "250", "2.5", "1", "400",
    "1000", "0"])


class Suite:
    def __init__(self, build):
        self.build = build
        self.bin = {
            "linklab": build / "linklab" / "linklab",
            "detector": build / "detector" / "detector",
            "profile": build / "profile" / "profile",
            "floor": build / "bench" / "ncurses_floor",
        }
        self.peak_rss = build / "bench" / "peak_rss"
        self.work = Path(tempfile.mkdtemp(prefix="lab-bench-"))
        self.env = dict(os.environ, LINKLAB_INSTRUCTOR_NAME="tofe", LANG="C.UTF-8")
        self.env.pop("LC_ALL", None)
        # The terminal every run sees: inside tmux (tmux-256color), or the pty of the byte counts.
        self.pane_env = {"LANG": "C.UTF-8", "COLORTERM": "truecolor",
                         "LINKLAB_INSTRUCTOR_NAME": "tofe"}
        self.pty_env = dict(self.env, TERM="xterm-256color", COLORTERM="truecolor")
        self.pty_env.pop("TMUX", None)

    def cwd(self, program):
        """detector finds shem.dat in its working directory; profile writes rezalt1 there."""
        if program == "detector":
            return self.build / "detector"
        d = self.work / program
        d.mkdir(exist_ok=True)
        return d

    def argv(self, program, *flags, keys=None):
        a = [str(self.bin[program])]
        if program == "floor":
            return a + ["bench"]  # an argument, so tmux runs it without a shell like the rest
        a += ["--clock=36000", *flags]
        if keys:
            a.append("--keys=" + keys)
        return a

    def marker(self, program, keys=None):
        """What shows that the program has reached the wait these keys lead to: the last
        non-blank row of a headless run's screen there."""
        if program == "floor":
            return "floor ready"
        screen = self.work / "screen.txt"
        subprocess.run(self.argv(program, "--display=none", "--screen=" + str(screen), keys=keys),
                       cwd=self.cwd(program), env=self.env, capture_output=True)
        rows = [r.strip() for r in screen.read_text(encoding="utf-8").splitlines() if r.strip()]
        return rows[-1]


def ms(seconds):
    return f"{seconds * 1000:.1f} ms"


def mb(kb):
    return "n/a" if kb is None else f"{kb / 1024:.1f} MB"


def percent(cpu, seconds):
    return f"{100 * cpu / seconds:.2f}"


class Memory:
    """Peak RSS figures as they are measured: front end, program, the run or wait, kB."""

    GOALS = {"terminal": "≤ 4 MB", "window": "≤ 60 MB", "headless": "≤ 4 MB"}

    def __init__(self):
        self.figures = []

    def add(self, front_end, program, run, kb):
        if kb is not None:
            self.figures.append((front_end, program, run, kb))

    def rows(self):
        """One row per front end and program: the largest figure, and where it was."""
        largest = {}
        for front_end, program, run, kb in self.figures:
            key = (front_end, program)
            if key not in largest or kb > largest[key][1]:
                largest[key] = (run, kb)
        rows = []
        for (front_end, program), (run, kb) in largest.items():
            if program == "floor":
                rows.append((f"{front_end}: trivial ncurses program (floor)", mb(kb), "", ""))
            else:
                rows.append((f"{front_end}: {program}", mb(kb), self.GOALS[front_end],
                             f"largest at: {run}" + ("; emulator 71 MB" if not rows else "")))
        return rows


# ---- start to first screen ----

def first_screens(suite, runs):
    programs = [("floor", "trivial ncurses program (floor)"),
                ("linklab", "linklab: start screen"),
                ("detector", "detector: title page (graphics mode)"),
                ("profile", "profile: first prompt")]
    markers = {p: suite.marker(p) for p, _ in programs}
    times = {p: [] for p, _ in programs}
    tmux = Tmux()
    try:
        for _ in range(runs):  # in turn, so that anything slow on the machine meets them all
            for program, _ in programs:
                t0 = time.perf_counter()
                pane, _ = tmux.start(suite.argv(program), env=suite.pane_env,
                                     cwd=suite.cwd(program))
                shown = tmux.wait_text(pane, markers[program])
                times[program].append(shown - t0)
                tmux.kill(pane)
    finally:
        tmux.close()
    floor = statistics.median(times["floor"])
    rows = []
    for program, what in programs:
        median = statistics.median(times[program])
        spread = f"range {ms(min(times[program]))}–{ms(max(times[program]))}"
        if program == "floor":
            rows.append((what, ms(median), "", spread))
        else:
            rows.append((what, ms(median), "≤ 15 ms", f"floor {ms(floor)}; {spread}" +
                         ("; emulator ~690 ms" if len(rows) == 1 else "")))
    return rows


# ---- idle CPU at the waits ----

IDLE_STATES = [
    # program, the wait, keys to it, a polling loop
    ("linklab", "menu", TO_MENU, False),
    ("linklab", "step table", TO_STEP_TABLE, False),
    ("linklab", "line input (group)", None, False),
    ("profile", "line input", None, False),
    ("detector", "page end (title page)", None, False),
    ("linklab", "plot key loop, cycling hints", TO_STEP_PLOT, True),
    ("detector", "diode chooser", TO_DIODES, True),
]


def idle_cpu(suite, seconds, window_display, memory):
    """Every wait at once, each in its own tmux window (the polling loops in the window front
    end too), measured over the same seconds."""
    tmux = Tmux()
    waits = []  # front end, program, the wait, polling, pid
    windows = []
    try:
        panes = []
        for program, wait, keys, polling in IDLE_STATES:
            marker = suite.marker(program, keys)
            pane, pid = tmux.start(suite.argv(program, keys=keys), env=suite.pane_env,
                                   cwd=suite.cwd(program))
            panes.append((pane, marker))
            waits.append(("terminal", program, wait, polling, pid))
        pane, pid = tmux.start(suite.argv("floor"), env=suite.pane_env)
        panes.append((pane, "floor ready"))
        waits.append(("terminal", "floor", "", False, pid))
        for pane, marker in panes:
            tmux.wait_text(pane, marker)
        if window_display:
            env = dict(suite.env, DISPLAY=window_display, SDL_AUDIODRIVER="dummy")
            for program, wait, keys, polling in IDLE_STATES:
                if polling:
                    p = subprocess.Popen(suite.argv(program, "--window", keys=keys),
                                         cwd=suite.cwd(program), env=env,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                    windows.append(p)
                    waits.append(("window", program, wait, polling, p.pid))
            time.sleep(2)  # the windows open and reach their loops
        before = {w[4]: (cpu_seconds(w[4]), run_seconds(w[4])) for w in waits}
        t0 = time.perf_counter()
        time.sleep(seconds)
        took = time.perf_counter() - t0
        rows = []
        for front_end, program, wait, polling, pid in waits:
            memory.add(front_end, program, wait, peak_rss_kb(pid))
            if program == "floor":
                continue
            ticks = cpu_seconds(pid) - before[pid][0]
            precise = run_seconds(pid)
            detail = "" if precise is None else (
                f"schedstat {100 * (precise - before[pid][1]) / took:.3f} %")
            if not rows:
                detail += "; emulator 6.6 % at its slowest"
            rows.append((f"{program}: {wait} ({front_end})", percent(ticks, took),
                         "≤ 1" if polling else "0.0", detail))
        return rows
    finally:
        for p in windows:
            p.terminate()
            p.wait()
        tmux.close()


def idle_after_plot(suite, seconds):
    """Each graphics method: linklab through its step plot and back ("+" 40 ms before Enter, the
    picture of "+" still waiting for its turn), then idle at the frequency table."""
    programs = []
    try:
        for method in GRAPHICS_METHODS:
            program = PtyProgram(suite.argv("linklab", "--graphics=" + method, keys=TO_STEP_PLOT),
                                 suite.pty_env, cwd=suite.cwd("linklab"))
            programs.append((method, program))
            program.read_for(1.0)
        for _, program in programs:
            program.write(b"+")
        time.sleep(0.04)
        for _, program in programs:
            program.write(b"\r")
        for _, program in programs:
            program.read_until_quiet(0.5)
        before = {m: (cpu_seconds(p.pid), run_seconds(p.pid)) for m, p in programs}
        t0 = time.perf_counter()
        time.sleep(seconds)
        took = time.perf_counter() - t0
        rows = []
        for method, program in programs:
            ticks = cpu_seconds(program.pid) - before[method][0]
            precise = run_seconds(program.pid)
            detail = "" if precise is None else (
                f"schedstat {100 * (precise - before[method][1]) / took:.3f} %")
            rows.append((f"linklab: frequency table after a plot, --graphics={method}",
                         percent(ticks, took), "0.0", detail))
        return rows
    finally:
        for _, program in programs:
            program.stop()


# ---- bytes written to the terminal ----

def menu_move_bytes(suite):
    program = PtyProgram(suite.argv("linklab", keys=TO_MENU), suite.pty_env,
                         cwd=suite.cwd("linklab"))
    try:
        program.read_until_quiet(0.5)
        moves = []
        for _ in range(5):  # items 1 to 5 in turn
            program.write(b" ")
            moves.append(program.read_until_quiet(0.3))
    finally:
        program.stop()
    return [("linklab: one menu highlight move (Space)", f"{statistics.median(moves)} B",
             "≤ 300 B", "moves to items 1…5: " + ", ".join(str(m) for m in moves) + " B")]


def plot_screen_bytes(suite, memory, seconds=5.0):
    rows = []
    for method in ["braille", "kitty", "sixel"]:
        program = PtyProgram(suite.argv("linklab", "--graphics=" + method, keys=TO_STEP_PLOT),
                             suite.pty_env, cwd=suite.cwd("linklab"))
        try:
            first = program.read_for(1.0)
            cpu0, t0 = cpu_seconds(program.pid), time.perf_counter()
            count = program.read_for(seconds)
            took = time.perf_counter() - t0
            cpu = cpu_seconds(program.pid) - cpu0
            memory.add("terminal", f"linklab --graphics={method}", "plot key loop",
                       peak_rss_kb(program.pid))
        finally:
            program.stop()
        rows.append((f"linklab plot screen, --graphics={method}", f"{count / took:,.0f} B/s", "",
                     f"first second {first:,} B; CPU {percent(cpu, took)} %"))
    return rows


def frame_bytes(suite):
    """bench/terminal_bytes: bytes per frame of each graphics method on a plot screen."""
    program = suite.build / "bench" / "terminal_bytes"
    if not program.exists():
        return []
    out = subprocess.run([str(program), "2"], capture_output=True, text=True).stdout
    rows = []
    for line in out.splitlines():
        fields = line.split()
        if len(fields) == 5 and fields[0] in ("kitty", "sixel", "braille"):
            method, fps, per_frame, redraw, per_second = fields
            rows.append((f"per frame, --graphics={method} (terminal_bytes)",
                         f"{int(per_frame):,} B", "",
                         f"{fps} frames/s, {int(per_second):,} B/s; '+' redraw {int(redraw):,} B"))
    return rows


def terminal_road(suite, memory):
    """The linklab road typed ahead in a terminal, through the peak memory helper."""
    report = suite.work / "peak.txt"
    report.unlink(missing_ok=True)
    program = PtyProgram([suite.peak_rss, report] + suite.argv("linklab", keys=LINKLAB_ROAD),
                         suite.pty_env, cwd=suite.cwd("linklab"))
    program.read_to_end()
    if report.exists():
        memory.add("terminal", "linklab", "four investigations typed ahead",
                   int(report.read_text()))
    return [("linklab: four investigations typed ahead", f"{program.total:,} B", "",
             "the whole road, eight plots, braille")]


# ---- whole runs ----

ROADS = [
    ("linklab", "four investigations, both plots each", LINKLAB_ROAD, True),
    ("detector", "a full calculation", DETECTOR_ROAD, False),
    ("profile", "three sections", PROFILE_ROAD, False),
]


def measured_peak(suite, argv, cwd, env):
    report = suite.work / "peak.txt"
    report.unlink(missing_ok=True)
    status = subprocess.run([str(suite.peak_rss), str(report)] + argv, cwd=cwd, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
    return status, int(report.read_text()) if report.exists() else None


def instructions(suite, argv, cwd):
    if not shutil.which("valgrind"):
        return None
    out = suite.work / "callgrind.out"
    subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"] + argv,
                   cwd=cwd, env=suite.env, capture_output=True)
    for line in out.read_text().splitlines():
        if line.startswith("totals:") or line.startswith("summary:"):
            return int(line.split()[1])
    return None


def headless_roads(suite, runs, memory):
    rows = []
    for program, what, keys, with_goal in ROADS:
        argv = suite.argv(program, "--display=none", keys=keys)
        cwd = suite.cwd(program)
        walls = []
        for _ in range(runs):
            t0 = time.perf_counter()
            status = subprocess.run(argv, cwd=cwd, env=suite.env, capture_output=True).returncode
            walls.append(time.perf_counter() - t0)
            if status != 0:
                raise RuntimeError(f"{program}, {what}: exit status {status}")
        memory.add("headless", program, what, measured_peak(suite, argv, cwd, suite.env)[1])
        ir = instructions(suite, argv, cwd)
        shots = suite.work / "shots"
        ir_shots = instructions(suite, argv + ["--snapshots=" + str(shots)], cwd)
        n_shots = len(list(shots.glob("*.txt"))) if shots.exists() else 0
        shutil.rmtree(shots, ignore_errors=True)
        rows.append((f"{program}: {what}", "n/a" if ir is None else f"{ir / 1e6:.1f} M Ir",
                     "≤ 100 M Ir" if with_goal else "",
                     f"wall {ms(statistics.median(walls))} (median of {runs}); with --snapshots "
                     + ("n/a" if ir_shots is None else f"{ir_shots / 1e6:.1f} M Ir")
                     + f" ({n_shots} snapshots)"))
    return rows


def key_file_memory(suite, memory):
    """Peak memory of headless runs whose keys file is long or never ends: it is read a piece at
    a time, so both should stay at a short run's figure."""
    # 50 MB: line breaks (ignored, but read through at start and again during the run), then
    # the linklab road.
    keys = suite.work / "keys-50mb"
    road = LINKLAB_ROAD.encode()
    with open(keys, "wb") as f:
        f.write(b"\n" * (50 * 1024 * 1024 - len(road)) + road)
    argv = suite.argv("linklab", "--display=none", "--keys-file=" + str(keys))
    status, kb = measured_peak(suite, argv, suite.cwd("linklab"), suite.env)
    keys.unlink()
    if status != 0:
        raise RuntimeError(f"linklab with a 50 MB keys file: exit status {status}")
    memory.add("headless", "linklab, 50 MB keys file", "four investigations after 50 MB", kb)
    # Endless: yes | linklab --keys-file=/dev/stdin, for three seconds, then SIGTERM.
    yes = subprocess.Popen(["yes"], stdout=subprocess.PIPE)
    program = subprocess.Popen(suite.argv("linklab", "--display=none", "--keys-file=/dev/stdin"),
                               stdin=yes.stdout, cwd=suite.cwd("linklab"), env=suite.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    yes.stdout.close()
    time.sleep(3)
    kb = peak_rss_kb(program.pid)
    program.terminate()
    status = program.wait()
    yes.wait()
    if status != -15 and status != 143:
        raise RuntimeError(f"linklab on an endless keys stream: exit status {status}")
    memory.add("headless", "linklab, endless keys (yes into --keys-file=/dev/stdin)",
               "3 s of keys, then SIGTERM (status 143)", kb)


def window_roads(suite, display, memory):
    env = dict(suite.env, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    for program, what, keys, _ in ROADS[:2]:
        status, peak = measured_peak(suite, suite.argv(program, "--window", keys=keys),
                                     suite.cwd(program), env)
        memory.add("window", program, what, peak if status == 0 else None)


def window_frame_rate(suite, display):
    program = suite.build / "bench" / "window_fps"
    if not program.exists():
        return []
    out = subprocess.run([str(program), "600"], capture_output=True, text=True,
                         env=dict(suite.env, DISPLAY=display, SDL_AUDIODRIVER="dummy")).stdout
    words = out.split()
    if "second" not in words:
        return []
    fps = words[words.index("second") - 3]
    return [("full graphics-screen redraw, scaled 2×", f"{fps} frames/s", "",
             "every pixel changes each frame (bench/window_fps)")]


class Xvfb:
    def __init__(self):
        self.proc = None
        self.display = None
        if not shutil.which("Xvfb"):
            return
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                      "1280x1024x24", "-nolisten", "tcp"], pass_fds=[write_end],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        self.display = ":" + number if number else None

    def close(self):
        if self.proc:
            self.proc.terminate()
            self.proc.wait()


# ---- functions (Google Benchmark) ----

FUNCTIONS = [
    ("SevenDigits", "seven-digit number format (linklab)", "per number"),
    ("SixteenDigits", "sixteen-digit number format (detector)", "per number"),
    ("FixedText", "fixed-point text (profile)", "per number"),
    ("SnapshotText", "snapshot .txt and .attr of a full screen", "per snapshot"),
    ("SnapshotPng", "snapshot .png of a graphics screen", "per snapshot"),
]


def functions(suite):
    program = suite.build / "bench" / "number_format_bench"
    if not program.exists():
        return []
    out = subprocess.run([str(program), "--benchmark_format=json", "--benchmark_min_time=0.2"],
                         capture_output=True, text=True, check=True).stdout
    results = {b["name"]: b for b in json.loads(out)["benchmarks"]}
    rows = []
    for name, what, unit in FUNCTIONS:
        b = results[name]
        ns = b["cpu_time"] * {"ns": 1, "us": 1e3, "ms": 1e6}[b["time_unit"]]
        if "items_per_second" in b:
            ns = 1e9 / b["items_per_second"]
        rows.append((what, f"{ns / 1000:.1f} µs" if ns >= 1000 else f"{ns:.0f} ns", "", unit))
    return rows


# ---- the table ----

def build(build_dir):
    subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build_dir),
                    "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DLAB_BENCH=ON", "-DLAB_TESTS=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    jobs = ["-j", str(os.cpu_count() or 2)]
    subprocess.run(["cmake", "--build", str(build_dir), *jobs, "--target", "linklab", "detector",
                    "profile", "ncurses_floor", "peak_rss"], check=True, stdout=subprocess.DEVNULL)
    # Where they can be built: Google Benchmark, the window, the frame counter.
    for target in ["number_format_bench", "terminal_bytes", "window_fps"]:
        subprocess.run(["cmake", "--build", str(build_dir), *jobs, "--target", target],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def web_pages(build_dir, runs, idle):
    """The web rows (bench/web_pages.mjs): the pages built with emscripten into
    <build>-web, measured in headless Chromium. None when emcc, node, chromium or the web
    tests' node modules are missing."""
    if not (shutil.which("emcc") and shutil.which("node") and shutil.which("chromium")
            and (ROOT / "tests" / "web" / "node_modules").is_dir()):
        return None
    web = build_dir.parent / (build_dir.name + "-web")
    # The pages as `./lab web` publishes them: with the workbook writer when its Debian sources
    # are unpacked there.
    sources = ROOT / "build-web" / "debian-sources"
    subprocess.run(["cmake", "-S", str(ROOT), "-B", str(web), "-DCMAKE_BUILD_TYPE=Release",
                    f"-DCMAKE_TOOLCHAIN_FILE={ROOT / 'cmake' / 'web-toolchain.cmake'}"]
                   + ([f"-DLAB_DEBIAN_SOURCES={sources}"] if sources.is_dir() else []),
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(web), "-j", str(os.cpu_count() or 2)], check=True,
                   stdout=subprocess.DEVNULL)
    out = subprocess.run(["node", str(ROOT / "bench" / "web_pages.mjs"), "--site", str(web / "site"),
                          "--single", str(web / "single"), "--runs", str(runs), "--idle", str(idle)],
                         check=True, capture_output=True, text=True).stdout
    sections = {}
    for r in json.loads(out):
        sections.setdefault(r["section"], []).append((r["run"], r["result"], r["goal"], r["detail"]))
    return list(sections.items())


def machine():
    model = "unknown CPU"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    tmux = subprocess.run(["tmux", "-V"], capture_output=True, text=True).stdout.strip()
    return f"{os.cpu_count()} × {model}, Linux {platform.release()}, {tmux}"


def print_table(sections):
    print("| Measure | Run | Result | Goal | Floor, reference, detail |")
    print("|---|---|---|---|---|")
    for title, rows in sections:
        for i, row in enumerate(rows):
            print("| " + " | ".join([title if i == 0 else ""] + list(row)) + " |")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=Path, default=ROOT / "build-bench")
    parser.add_argument("--runs", type=int, default=10, help="start-ups and headless runs")
    parser.add_argument("--idle", type=float, default=10.0, help="seconds of idle CPU")
    parser.add_argument("--no-build", action="store_true", help="use the build as it is")
    parser.add_argument("--no-web", action="store_true", help="leave out the web pages")
    parser.add_argument("--windows", type=Path, help="the Windows build (./lab windows) to "
                        "measure too")
    options = parser.parse_args()
    if not options.no_build:
        build(options.build)
    suite = Suite(options.build.resolve())
    memory = Memory()
    xvfb = Xvfb()
    try:
        starts = first_screens(suite, options.runs)
        cpu_rows = idle_cpu(suite, options.idle, xvfb.display, memory)
        cpu_rows += idle_after_plot(suite, options.idle)
        byte_rows = menu_move_bytes(suite) + terminal_road(suite, memory)
        byte_rows += plot_screen_bytes(suite, memory) + frame_bytes(suite)
        run_rows = headless_roads(suite, options.runs, memory)
        key_file_memory(suite, memory)
        window_rows = []
        if xvfb.display:
            window_roads(suite, xvfb.display, memory)
            window_rows = window_frame_rate(suite, xvfb.display)
        function_rows = functions(suite)
        web_sections = None if options.no_web else web_pages(options.build, options.runs,
                                                              options.idle)
        windows = []
        if options.windows:
            from windows_bench import windows_rows
            windows = windows_rows(options.windows.resolve(), suite.build, options.runs,
                                   suite.work)
    finally:
        xvfb.close()
        shutil.rmtree(suite.work, ignore_errors=True)
    print(f"Machine: {machine()}")
    print()
    print_table([
        (f"start to first screen, tmux, median of {options.runs}", starts),
        (f"idle CPU over {options.idle:g} s, % of one core", cpu_rows),
        ("bytes written to the terminal (true colour)", byte_rows),
        ("peak RSS", memory.rows()),
        ("headless whole runs (instructions: callgrind)", run_rows),
        ("window drawing", window_rows),
        ("functions (Google Benchmark, CPU time)", function_rows),
        ("Windows download (under wine)", windows),
    ] + (web_sections or []))
    if not xvfb.display:
        print("\n(no Xvfb: the window rows are missing)")
    if web_sections is None and not options.no_web:
        print("\n(no emscripten, Node, Chromium or tests/web/node_modules: the web rows are missing)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
