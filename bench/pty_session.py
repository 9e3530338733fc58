"""A program on a pseudo-terminal of our own that answers nothing: counts the bytes it writes,
reads its CPU time and peak memory from /proc."""
import os
import pty
import select
import signal
import struct
import termios
import fcntl
import time

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """utime + stime of a process, from /proc/PID/stat."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def run_seconds(pid):
    """Time on a CPU in nanoseconds resolution, from /proc/PID/schedstat (None without it)."""
    try:
        with open(f"/proc/{pid}/schedstat") as f:
            return int(f.read().split()[0]) / 1e9
    except OSError:
        return None


def peak_rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return None


class PtyProgram:
    def __init__(self, argv, env, cwd=None, rows=25, cols=80):
        pid, fd = pty.fork()
        if pid == 0:  # the child: stdin, stdout and stderr are the terminal
            try:
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
                if cwd:
                    os.chdir(cwd)
                os.execve(argv[0], [str(a) for a in argv], env)
            finally:
                os._exit(127)
        self.pid, self.fd = pid, fd
        self.total = 0
        self.status = None

    def _read(self, timeout):
        """Bytes written by the program within timeout (None when it has ended)."""
        ready, _, _ = select.select([self.fd], [], [], max(0.0, timeout))
        if not ready:
            return b""
        try:
            data = os.read(self.fd, 1 << 20)
        except OSError:
            return None
        if not data:
            return None
        self.total += len(data)
        return data

    def read_for(self, seconds):
        """Counts what the program writes for this long."""
        count, end = 0, time.perf_counter() + seconds
        while (left := end - time.perf_counter()) > 0:
            data = self._read(left)
            if data is None:
                break
            count += len(data)
        return count

    def read_until_quiet(self, quiet=0.3, limit=10.0):
        """Counts what the program writes until it has been silent for `quiet` seconds."""
        count, end = 0, time.perf_counter() + limit
        while time.perf_counter() < end:
            data = self._read(quiet)
            if not data:
                break
            count += len(data)
        return count

    def read_to_end(self, limit=60.0):
        end = time.perf_counter() + limit
        while time.perf_counter() < end:
            if self._read(end - time.perf_counter()) is None:
                break
        return self.wait()

    def write(self, data):
        os.write(self.fd, data)

    def wait(self):
        if self.status is None:
            _, status = os.waitpid(self.pid, 0)
            self.status = os.waitstatus_to_exitcode(status)
            os.close(self.fd)
        return self.status

    def stop(self):
        if self.status is None:
            try:
                os.kill(self.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            self.read_to_end(limit=5)
