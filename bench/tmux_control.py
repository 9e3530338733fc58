"""A tmux server of its own with one control-mode client: commands and their replies, and the
moment each pane's output arrived, without starting a tmux process per question."""
import os
import select
import subprocess
import time
import uuid


def quote(arg):
    if "'" in arg:
        raise ValueError(f"no single quotes in tmux arguments: {arg}")
    return "'" + arg + "'"


def shows_words(row, words):
    at = 0
    for word in words:
        at = row.find(word, at)
        if at < 0:
            return False
        at += len(word)
    return True


class Tmux:
    def __init__(self, cols=80, rows=25):
        self.socket = "lab-bench-" + uuid.uuid4().hex[:8]
        self.cols, self.rows = cols, rows
        subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", "new-session", "-d", "-s",
                        "bench", "-x", str(cols), "-y", str(rows), "sleep", "86400"], check=True)
        subprocess.run(["tmux", "-L", self.socket, "set", "-g", "default-terminal",
                        "tmux-256color"], check=True)
        self.proc = subprocess.Popen(["tmux", "-u", "-L", self.socket, "-C", "attach", "-t",
                                      "bench"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     bufsize=0)
        self.buffer = b""
        self.output_count = {}  # pane -> %output notifications so far
        self.last_output = {}  # pane -> perf_counter() when its latest output arrived
        self.output_before_reply = {}  # last_output as it stood when the latest reply began
        self.command("display-message -p ready")

    def close(self):
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)
        self.proc.wait(timeout=5)

    def _line(self, deadline):
        while b"\n" not in self.buffer:
            left = None if deadline is None else max(0.0, deadline - time.perf_counter())
            ready, _, _ = select.select([self.proc.stdout], [], [], left)
            if not ready:
                return None
            data = os.read(self.proc.stdout.fileno(), 1 << 20)
            if not data:
                raise RuntimeError("the tmux control client ended")
            self.buffer += data
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line

    def _notification(self, line):
        if line.startswith(b"%output "):
            pane = line.split(b" ", 2)[1].decode()
            self.output_count[pane] = self.output_count.get(pane, 0) + 1
            self.last_output[pane] = time.perf_counter()

    def _pump(self, deadline):
        """Handles one line; False when none came before the deadline."""
        line = self._line(deadline)
        if line is None:
            return False
        self._notification(line)
        return True

    def command(self, text, timeout=10.0):
        """Runs a tmux command through the control client; its reply lines (UTF-8)."""
        self.proc.stdin.write(text.encode() + b"\n")
        deadline = time.perf_counter() + timeout
        while True:
            line = self._line(deadline)
            if line is None:
                raise TimeoutError(f"tmux did not answer: {text}")
            if line.startswith(b"%begin ") and line.split(b" ")[3] == b"1":
                break
            self._notification(line)
        self.output_before_reply = dict(self.last_output)
        reply = []
        while True:
            line = self._line(deadline)
            if line is None:
                raise TimeoutError(f"tmux reply cut short: {text}")
            if line.startswith(b"%end ") or line.startswith(b"%error "):
                if line.startswith(b"%error "):
                    raise RuntimeError(f"tmux refused {text}: {b' '.join(reply).decode()}")
                return [r.decode("utf-8", "replace") for r in reply]
            reply.append(line)

    def start(self, argv, env=None, cwd=None):
        """A new window running argv directly (no shell); its pane id and the program's pid."""
        parts = ["new-window", "-d", "-P", "-F", quote("#{pane_id} #{pane_pid}")]
        for name, value in (env or {}).items():
            parts += ["-e", quote(f"{name}={value}")]
        if cwd:
            parts += ["-c", quote(str(cwd))]
        # Two or more arguments make tmux run the program itself, not through a shell.
        parts += [quote(str(a)) for a in argv]
        pane, pid = self.command(" ".join(parts))[0].split()
        return pane, int(pid)

    def capture(self, pane):
        return "\n".join(self.command(f"capture-pane -p -t {pane}"))

    def wait_output(self, pane, seen, deadline):
        """Waits until pane has more than `seen` outputs; False at the deadline."""
        while self.output_count.get(pane, 0) <= seen:
            if not self._pump(deadline):
                return False
        return True

    def wait_text(self, pane, text, timeout=10.0):
        """Waits until a row of the pane shows the words of text in order (drawing may fill the
        blanks between them); the moment the output that showed them arrived."""
        deadline = time.perf_counter() + timeout
        seen = -1
        while True:
            if seen >= 0 and not self.wait_output(pane, seen, deadline):
                raise TimeoutError(f"{pane} never showed {text!r}:\n{self.capture(pane)}")
            seen = self.output_count.get(pane, 0)
            if any(shows_words(row, text.split()) for row in self.capture(pane).splitlines()):
                return self.output_before_reply.get(pane)

    def kill(self, pane):
        self.command(f"kill-pane -t {pane}")
