"""The Windows installer, in a wine prefix of its own: it installs silently under Program Files
with a Start-menu folder; profile started from its Start-menu entry opens its window in the
user's Documents folder, is answered there and writes rezalt1 as a native run does; the
uninstaller takes away everything the installer put there and leaves the user's rezalt1."""
import subprocess
import time
import unittest

import wine_lab as lab

INSTALLED = ("linklab.exe", "detector.exe", "profile.exe", "shem.dat", "SDL2.dll", "README.txt",
             "uninstall.exe")
SHORTCUTS = ("linklab.lnk", "detector.lnk", "profile.lnk", "Uninstall.lnk")
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\lab-suite"
ANSWERS = ["1", "0.1", "-1.5", "1", "300", "0", "1000", "0"]


def files_under(folder):
    return {str(p.relative_to(folder)) for p in folder.rglob("*") if p.is_file()}


class Installer(unittest.TestCase):
    def setUp(self):
        lab.require("wine", "Xvfb", "xdotool", "import")
        self.setup = sorted((lab.WINDOWS / "package").glob("lab-suite-*-setup.exe"))
        self.assertTrue(self.setup, "no installer: build the target windows_package")
        self.prefix = lab.fresh_folder(self, "prefix") / "wine"

    def wine(self, *args, env=None, timeout=120):
        # The prefix's server ends with its last program here, so that waiting for it is
        # waiting for them.
        env = dict(env or {}, LAB_WINE_LINGER="0")
        done = subprocess.run(lab.wine(self.prefix) + list(args), env=lab.plain_env(env),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=timeout)
        # The installer and the uninstaller hand over to copies of themselves: wait for all.
        subprocess.run(["wineserver", "-w"], env=lab.plain_env({"WINEPREFIX": str(self.prefix)}),
                       timeout=timeout)
        return done

    def screenshot(self, window, env):
        return subprocess.run(["import", "-window", window, "ppm:-"], env=lab.plain_env(env),
                              stdout=subprocess.PIPE, check=True).stdout

    def answer_in_window(self, window, env, rezalt1):
        """Types the answers into the window as a student does. A window started from the Start
        menu is not in front until it is clicked, and wine drops keys until then: the first
        answer is typed once the click has taken, which its echo on the screen shows."""
        def xdo(*args):
            subprocess.run(["xdotool", *args], env=lab.plain_env(env), check=True)

        # The first question is on the screen once the program has written it to rezalt1 too.
        end = time.monotonic() + 30
        while time.monotonic() < end and not (rezalt1.exists() and rezalt1.stat().st_size):
            time.sleep(0.2)
        time.sleep(0.5)
        before = self.screenshot(window, env)
        for _ in range(3):
            xdo("mousemove", "--window", window, "300", "300", "click", "1")
            xdo("type", "--delay", "80", "--", ANSWERS[0])
            end = time.monotonic() + 5
            while time.monotonic() < end and self.screenshot(window, env) == before:
                time.sleep(0.2)
            if self.screenshot(window, env) != before:
                break
        xdo("key", "Return")
        for answer in ANSWERS[1:]:
            time.sleep(0.3)
            xdo("type", "--delay", "80", "--", answer)
            xdo("key", "Return")

    def test_install_run_from_the_start_menu_and_uninstall(self):
        self.wine("cmd", "/c", "echo")  # the prefix as it is before the installer
        drive = self.prefix / "drive_c"
        before = files_under(drive)

        self.assertEqual(self.wine(str(self.setup[-1]), "/S").returncode, 0)
        program_files = drive / "Program Files" / "Lab suite"
        start_menu = (drive / "ProgramData" / "Microsoft" / "Windows" / "Start Menu" /
                      "Programs" / "Lab suite")
        for name in INSTALLED:
            self.assertTrue((program_files / name).is_file(), name)
        for name in SHORTCUTS:
            self.assertTrue((start_menu / name).is_file(), name)
        self.assertEqual(self.wine("reg", "query", UNINSTALL_KEY).returncode, 0)

        documents = next(drive.glob("users/*/Documents"))
        with lab.Xvfb() as x:
            env = {"DISPLAY": x.display, "LAB_WINE_LINGER": "0"}
            shortcut = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Lab suite\profile.lnk"
            started = subprocess.Popen(lab.wine(self.prefix) + ["start", "/wait", shortcut],
                                       env=lab.plain_env(env), stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            try:
                window = subprocess.run(["xdotool", "search", "--sync", "--name", "^profile$"],
                                        env=lab.plain_env(env), stdout=subprocess.PIPE,
                                        text=True, timeout=60).stdout.split()[0]
                self.answer_in_window(window, env, documents / "rezalt1")
                started.wait(timeout=60)
            finally:
                if started.poll() is None:
                    started.kill()
                    started.wait()
        native = lab.fresh_folder(self, "native")
        with open(native / "answers", "w") as answers:
            answers.write("".join(a + "\n" for a in ANSWERS))
        with open(native / "answers", "rb") as answers:
            lab.run([str(lab.native_program("profile"))], native, stdin=answers)
        self.assertEqual((documents / "rezalt1").read_bytes(), (native / "rezalt1").read_bytes())

        uninstaller = r"C:\Program Files\Lab suite\uninstall.exe"
        self.assertEqual(self.wine(uninstaller, "/S").returncode, 0)
        self.assertFalse(program_files.exists())
        self.assertFalse(start_menu.exists())
        self.assertNotEqual(self.wine("reg", "query", UNINSTALL_KEY).returncode, 0)
        rezalt1 = str((documents / "rezalt1").relative_to(drive))
        left = files_under(drive) - before - {rezalt1}
        self.assertEqual(left, set())


if __name__ == "__main__":
    unittest.main(verbosity=2)
