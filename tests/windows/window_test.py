"""The window front end of the Windows build, under wine on a private X server: SDL2.dll is
loaded from beside the program, and the step plot it shows is the native headless PNG of the
same keys, scaled by a whole factor, pixel for pixel."""
import os
import subprocess
import time
import unittest

import wine_lab as lab

TO_TABLE = "101{Enter}teacher{Enter}{Space}{Enter}1{Enter}1{Enter}"
TEACHER = {"LINKLAB_INSTRUCTOR_NAME": "teacher"}


def ppm(data):
    """(width, height, RGB bytes) of a binary PPM."""
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + width * height * 3]


def picture(png, display_env=None):
    out = subprocess.run(["convert", str(png), "-depth", "8", "ppm:-"], check=True,
                         stdout=subprocess.PIPE, env=display_env).stdout
    return ppm(out)


def as_window_shows(source, width, height):
    """The picture scaled by the largest whole factor that fits, centred on black."""
    sw, sh, rgb = source
    f = max(1, min(width // sw, height // sh))
    ox, oy = (width - sw * f) // 2, (height - sh * f) // 2
    out = bytearray(width * height * 3)
    for y in range(sh * f):
        src = rgb[(y // f) * sw * 3:(y // f + 1) * sw * 3]
        row = bytearray()
        for x in range(sw):
            row += src[x * 3:x * 3 + 3] * f
        start = ((oy + y) * width + ox) * 3
        out[start:start + len(row)] = row
    return bytes(out)


class Window(unittest.TestCase):
    def window_of(self, program, title, env, err, seconds=60):
        """The X window of the program once it is there; fails when the program ends first."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            found = subprocess.run(["xdotool", "search", "--name", f"^{title}$"], env=env,
                                   stdout=subprocess.PIPE, text=True).stdout.split()
            if found:
                return found[0]
            if program.poll() is not None:
                self.fail(f"the program ended with {program.returncode} before its window "
                          f"appeared: {err.read_text()}")
            time.sleep(0.2)
        self.fail(f"no window after {seconds} s: {err.read_text()}")

    def test_step_plot_is_the_headless_picture(self):
        lab.require("wine", "Xvfb", "xdotool", "import", "convert")
        headless = lab.fresh_folder(self, "headless")
        # Each poll at the plot turns its key hints to the next colour: any of three may show.
        lab.run([str(lab.native_program("linklab")), "--display=none", "--clock=36000",
                 "--keys=" + TO_TABLE + "xab", "--snapshots=shots"], headless, TEACHER)
        expected = [picture(p) for p in sorted((headless / "shots").glob("*.png"))[-3:]]
        self.assertEqual(len(expected), 3)

        folder = lab.fresh_folder(self, "window")
        with lab.Xvfb() as x:
            env = lab.plain_env(dict(TEACHER, DISPLAY=x.display))
            with open(folder / "err.txt", "wb") as err:
                program = subprocess.Popen(
                    lab.wine() + [str(lab.windows_program("linklab")), "--window",
                                  "--clock=36000", "--keys=" + TO_TABLE + "x"],
                    cwd=folder, env=env, stdout=subprocess.DEVNULL, stderr=err)
            try:
                window = self.window_of(program, "linklab", env, folder / "err.txt")
                difference = "no screenshot"
                scaled = {}  # the expected pictures at the window's size
                for _ in range(60):
                    shot_png = folder / "shot.png"
                    subprocess.run(["import", "-window", window, str(shot_png)], env=env,
                                   check=True)
                    width, height, shot = picture(shot_png, env)
                    if (width, height) not in scaled:
                        scaled[(width, height)] = [as_window_shows(e, width, height)
                                                   for e in expected]
                    if shot in scaled[(width, height)]:
                        difference = ""
                        break
                    differing = min(sum(a != b for a, b in zip(shot, e))
                                    for e in scaled[(width, height)])
                    difference = (f"the {width}x{height} window is not the plot: "
                                  f"{differing} bytes differ")
                    time.sleep(0.5)
                self.assertEqual(difference, "")
                # Keys through the window: back to the menu, to its last item, the way out. A
                # click brings the window to the front first (wine drops keys until then): the
                # menu's coming shows that the first key arrived.
                def xdo(*args):
                    subprocess.run(["xdotool", *args], env=env, check=True)

                plot = (folder / "shot.png").read_bytes()
                for _ in range(3):
                    xdo("mousemove", "--window", window, "10", "10", "click", "1")
                    xdo("key", "Escape")
                    end = time.monotonic() + 5
                    while time.monotonic() < end:
                        subprocess.run(["import", "-window", window, str(folder / "shot.png")],
                                       env=env, check=True)
                        if (folder / "shot.png").read_bytes() != plot:
                            break
                        time.sleep(0.2)
                    if (folder / "shot.png").read_bytes() != plot:
                        break
                xdo("key", "--delay", "100", "space", "space", "space", "space", "Return")
                self.assertEqual(program.wait(timeout=30), 0,
                                 "after the keys to leave: " + (folder / "err.txt").read_text())
            finally:
                if program.poll() is None:
                    program.kill()
                    program.wait()


if __name__ == "__main__":
    unittest.main(verbosity=2)
