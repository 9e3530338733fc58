"""The Windows console front end, run under wine in tmux as a student meets it, shows what the
native terminal front end shows in tmux for the same keys: the admission with a name typed in
Cyrillic, the menu, a plot in braille; Ctrl+C ends both with 255 and gives the terminal back."""
import shlex
import time
import unittest

import wine_lab as lab


class Console(unittest.TestCase):
    def start(self, command, folder, env):
        # The pane stays after the program, showing its status and the terminal's settings.
        shell = (f"cd {shlex.quote(str(folder))} && env -u DISPLAY LANG=C.UTF-8 {env} "
                 f"{command} 2>err.txt; echo status=$?; stty -a; sleep 600")
        session = lab.Tmux(shell, folder)
        self.addCleanup(session.close)
        return session

    def start_both(self, program, flags, env=""):
        lab.require("tmux", "wine")
        native = lab.fresh_folder(self, "native")
        windows = lab.fresh_folder(self, "windows")
        quoted = lambda parts: " ".join(shlex.quote(str(p)) for p in parts)
        return (self.start(quoted([lab.native_program(program)] + flags), native, env),
                self.start(quoted(lab.wine() + [lab.windows_program(program)] + flags), windows,
                           env),
                windows)

    def same_screen(self, native, windows, what, seconds=30):
        """Waits until both panes show the same, something other than at the last step; returns
        it."""
        end = time.monotonic() + seconds
        while True:
            a, b = native.screen(), windows.screen()
            if a == b and a.strip() and a != self.last:
                self.last = a
                return a
            if time.monotonic() > end:
                self.fail(f"{what}: the consoles differ\nnative:\n{a}\nwindows:\n{b}")
            time.sleep(0.3)

    last = None

    def both(self, action, *args):
        for session in self.sessions:
            getattr(session, action)(*args)

    def test_name_menu_plot_in_braille_and_ctrl_c(self):
        native, windows, _ = self.start_both("linklab", ["--clock=36000"],
                                             "LINKLAB_INSTRUCTOR_NAME=Иванов")
        self.sessions = (native, windows)
        self.same_screen(native, windows, "title")
        self.both("send", "Enter")
        self.same_screen(native, windows, "name asked")
        self.both("type", "Иванов")
        self.same_screen(native, windows, "name typed")
        self.both("send", "Enter")
        menu = self.same_screen(native, windows, "menu")
        self.both("send", "Space", "Enter")
        self.same_screen(native, windows, "parameters")
        for value in ("1", "1"):
            self.both("type", value)
            self.same_screen(native, windows, "value typed")
            self.both("send", "Enter")
        self.same_screen(native, windows, "step table")
        self.both("send", "x")
        plot = self.same_screen(native, windows, "plot")
        self.assertNotEqual(plot, menu)
        self.assertGreater(sum(0x2801 <= ord(c) <= 0x28FF for c in plot), 100, plot)
        self.both("send", "C-c")
        for session in self.sessions:
            after = session.wait_for("status=")
            self.assertIn("status=255", after)
            # The terminal is given back: lines and echo again.
            self.assertIn(" icanon", after)
            self.assertIn(" echo", after)

    def test_profile_closes_rezalt1_on_ctrl_c(self):
        native, windows, folder = self.start_both("profile", [])
        self.sessions = (native, windows)
        self.same_screen(native, windows, "first question")
        self.both("type", "1")
        self.same_screen(native, windows, "count typed")
        self.both("send", "Enter")
        self.same_screen(native, windows, "first element")
        self.both("send", "C-c")
        self.assertIn("status=255", windows.wait_for("status="))
        self.assertIn("status=255", native.wait_for("status="))
        written = (folder / "rezalt1").read_bytes()
        self.assertTrue(written.endswith(b"\r\n"), written)
        self.assertNotIn(b"\r\r\n", written)


if __name__ == "__main__":
    unittest.main(verbosity=2)
