"""What the Windows tests share: the programs of the native build and of the Windows build (run
under wine in the build's own prefix), a fresh folder per run, tools that must be there, a
private X server, and a tmux session."""
import os
import shutil
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

NATIVE = Path(os.environ["LAB_NATIVE_BUILD"])
WINDOWS = Path(os.environ["LAB_WINDOWS_BUILD"])
SOURCE = Path(os.environ["LAB_SOURCE"])
WINE_RUN = SOURCE / "cmake" / "wine-run"
PREFIX = WINDOWS / "wine"
PROGRAMS = ("linklab", "detector", "profile")


def require(*tools):
    """Skips the test when a tool is missing, or fails it in CI (CI=true)."""
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        why = "missing: " + ", ".join(missing)
        if os.environ.get("CI") == "true":
            raise AssertionError(why)
        raise unittest.SkipTest(why)


def native_program(name):
    return NATIVE / name / name


def windows_program(name):
    return WINDOWS / name / (name + ".exe")


def wine(prefix=PREFIX):
    """The command that starts a Windows program under wine in `prefix`."""
    return [str(WINE_RUN), str(prefix)]


def plain_env(extra=None):
    """The environment of a run: no display, no terminal, the locale of a lab machine."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "TMUX", "LINKLAB_INSTRUCTOR_NAME")}
    env["LANG"] = "C.UTF-8"
    env.update(extra or {})
    return env


class Run:
    def __init__(self, folder, completed):
        self.folder = folder
        self.status = completed.returncode
        self.stdout = completed.stdout
        self.stderr = completed.stderr

    def files(self):
        """Every file the run left in its folder, by its path there, with its bytes."""
        return {str(p.relative_to(self.folder)): p.read_bytes()
                for p in sorted(self.folder.rglob("*")) if p.is_file()}


def run(command, folder, env=None, stdin=None, timeout=120):
    """Runs `command` in `folder`. Its output goes to files beside the folder, not to pipes,
    which wine's own processes may hold open after the program has ended."""
    out_path, err_path = (folder.parent / (folder.name + ext) for ext in (".out", ".err"))
    with open(out_path, "wb") as out, open(err_path, "wb") as err:
        completed = subprocess.run(command, cwd=folder, env=plain_env(env), stdin=stdin,
                                   stdout=out, stderr=err, timeout=timeout)
    completed.stdout, completed.stderr = out_path.read_bytes(), err_path.read_bytes()
    out_path.unlink()
    err_path.unlink()
    return Run(folder, completed)


def fresh_folder(test, name):
    folder = Path(tempfile.mkdtemp(prefix="lab-windows-" + name + "-"))
    test.addCleanup(shutil.rmtree, folder, True)
    return folder


class Xvfb:
    """A private X server on a display number it picks itself."""

    def __enter__(self):
        require("Xvfb")
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp"], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as r:
            self.display = ":" + r.readline().strip()
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait()


class Tmux:
    """A tmux server of the test's own, with one 80 x 25 window."""

    def __init__(self, command, folder):
        require("tmux")
        self.socket = str(folder / "tmux.sock")
        self.tmux(["new-session", "-d", "-x", "80", "-y", "25", command])

    def tmux(self, args):
        return subprocess.run(["tmux", "-S", self.socket] + args, check=True,
                              stdout=subprocess.PIPE, text=True).stdout

    def send(self, *keys):
        for key in keys:
            self.tmux(["send-keys", key])
            time.sleep(0.2)

    def type(self, text):
        self.tmux(["send-keys", "-l", text])
        time.sleep(0.2)

    def screen(self):
        return self.tmux(["capture-pane", "-p"])

    def wait_for(self, text, seconds=30):
        """The screen once it shows `text`; fails after `seconds`."""
        end = time.monotonic() + seconds
        while True:
            shown = self.screen()
            if text in shown:
                return shown
            if time.monotonic() > end:
                raise AssertionError(f"{text!r} did not appear; the screen was:\n{shown}")
            time.sleep(0.2)

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], stderr=subprocess.DEVNULL)
