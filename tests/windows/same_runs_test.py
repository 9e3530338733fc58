"""Whole runs of the Windows programs under wine give what the native programs give for the
same keys: every snapshot file (.txt, .attr, .png), the last screen, rezalt1, stdout, stderr and
the exit status, byte for byte. Headless runs, and profile in filter use from a file, a pipe and
the null device."""
import shutil
import subprocess
import time
import unittest

import wine_lab as lab

TO_MENU = "{Enter}tofe{Enter}"
TEACHER = {"LINKLAB_INSTRUCTOR_NAME": "tofe"}


def investigation(item, typed):
    """From the menu to one link's tables and plots and back."""
    return ("{Space}" * item + "{Enter}" + "".join(v + "{Enter}" for v in typed) +
            "x{Enter}x{Enter}")


def lines(*values):
    return "".join(v + "{Enter}" for v in values)


PROFILE_ROAD = lines("1", "987.654", "-1.5", "2", "300", "600", "150", "0.996", "3", "2", "1000",
                     "0", "1000", "4", "0", "300", "600", "2", "3", "100", "9.9996", "200", "1",
                     "250", "2.5", "1", "400", "1000", "0")
DETECTOR_ROAD = ("{Enter}{Enter}{Enter}{Enter}" + lines("0.8", "465000", "5000") +
                 "{Enter}{Enter}" + lines("15000", "10000") + "{Enter}" +
                 lines("10", "8", "100") + "{Enter}" + lines("25", "2e-3") + "{Enter}{Enter}")

# name, program, keys, extra flags, environment
HEADLESS_CASES = [
    ("readme road", "linklab", "101{Enter}teacher{Enter}{Space}{Enter}1{Enter}1{Enter}x", [], {}),
    ("every link", "linklab",
     TO_MENU + investigation(0, ["1", "1"]) + investigation(1, ["1", "1"]) +
     investigation(2, ["2"]) + investigation(3, ["1", "1", "0.5"]) + "{Esc}", [], TEACHER),
    ("rescaled plot", "linklab", TO_MENU + "{Enter}1{Enter}1{Enter}x+++--{Enter}x-{Enter}{Esc}",
     [], TEACHER),
    ("error screen", "linklab", TO_MENU + "{Space}{Enter}0{Enter}0{Enter}{Enter}{Esc}", [],
     TEACHER),
    ("admission with a Cyrillic name", "linklab",
     "{Enter}Иванов,И.И.{Enter}1{Enter}2{Enter}3{Enter}4{Enter}1{Enter}", [], {}),
    ("instructor name in Cyrillic", "linklab", "{Enter}Учитель{Enter}{Esc}", [],
     {"LINKLAB_INSTRUCTOR_NAME": "Учитель"}),
    ("Cyrillic snapshot and screen paths", "linklab", TO_MENU + "{Esc}",
     ["--snapshots=снимки", "--screen=экран.txt"], TEACHER),
    ("keys ran out", "linklab", TO_MENU + "{Enter}1", [], TEACHER),
    ("Ctrl+Break", "linklab", TO_MENU + "{Ctrl+Break}", [], TEACHER),
    ("detector road", "detector", DETECTOR_ROAD, [], {}),
    ("detector comma", "detector", "{Enter}{Enter}{Enter}{Enter}" + lines("0,8", "465000"), [],
     {}),
    ("profile road", "profile", PROFILE_ROAD, [], {}),
    ("profile halfway value", "profile",
     lines("1", "549755813888.4999847412109375", "0.1", "1", "300", "0", "1000", "0"), [], {}),
    ("profile comma", "profile", lines("1", "2,5"), [], {}),
    ("profile count out of range", "profile", lines("11"), [], {}),
    ("profile Ctrl+Break", "profile", lines("1", "100") + "{Ctrl+Break}", [], {}),
]

FILTER_ANSWERS = "1\n0.1\n-1.5\n1\n300\n0\n1000\n0\n"


class SameRuns(unittest.TestCase):
    def compare(self, name, program, args, env=None, stdin_bytes=None, picture=False):
        runs = {}
        for system, command in (("native", [str(lab.native_program(program))]),
                                ("windows", lab.wine() + [str(lab.windows_program(program))])):
            folder = lab.fresh_folder(self, system)
            if picture:  # detector reads the picture from its folder first
                shutil.copy(lab.NATIVE / "detector" / "shem.dat", folder)
            stdin = None
            if stdin_bytes is not None:
                (folder.parent / (folder.name + ".in")).write_bytes(stdin_bytes)
                stdin = open(folder.parent / (folder.name + ".in"), "rb")
                self.addCleanup(stdin.close)
            runs[system] = lab.run(command + args, folder, env, stdin=stdin)
        native, windows = runs["native"], runs["windows"]
        self.assertEqual(windows.status, native.status, name)
        self.assertEqual(windows.stderr.decode(errors="replace"),
                         native.stderr.decode(errors="replace"), name)
        self.assertEqual(windows.stdout, native.stdout, name)
        native_files, windows_files = native.files(), windows.files()
        self.assertEqual(sorted(windows_files), sorted(native_files), name)
        for path, data in native_files.items():
            self.assertTrue(windows_files[path] == data, f"{name}: {path} differs")
        return native

    def test_headless_runs_are_the_same(self):
        for name, program, keys, flags, env in HEADLESS_CASES:
            with self.subTest(name):
                args = ["--display=none", "--clock=36000", "--keys=" + keys]
                if not any(f.startswith("--snapshots=") for f in flags):
                    args += ["--snapshots=shots", "--screen=screen.txt"]
                self.compare(name, program, args + flags, env, picture=program == "detector")

    def test_refused_command_lines_and_help_are_the_same(self):
        for args in (["--bogus"], ["--keys=x", "--keys-file=y"], ["--display=none", "--keys={Nope}"],
                     ["--display=none", "--keys=ё№{Esc}", "--clock=-1"]):
            with self.subTest(args):
                self.compare(" ".join(args), "linklab", args)

    def test_help_names_what_windows_has_instead_of_signals_and_displays(self):
        runs = {system: lab.run(command + ["--help"], lab.fresh_folder(self, system))
                for system, command in (("native", [str(lab.native_program("profile"))]),
                                        ("windows", lab.wine() +
                                         [str(lab.windows_program("profile"))]))}
        native, windows = (runs[s].stdout.decode() for s in ("native", "windows"))
        # profile's only environment is the display's, which Windows has no need of.
        start, end = native.index("\nEnvironment:"), native.index("\nFiles:")
        native = native[:start] + native[end:]
        self.assertEqual(windows.split("Exit status:")[0], native.split("Exit status:")[0])
        self.assertNotIn("DISPLAY", windows)
        self.assertIn("129, 130, 143", windows)
        self.assertEqual(windows.split("\n  255")[1], native.split("\n  255")[1])

    def test_detector_from_the_zip_finds_its_picture_beside_it(self):
        zips = sorted((lab.WINDOWS / "package").glob("*-windows.zip"))
        self.assertTrue(zips, "no zip: build the target windows_package")
        unpacked = lab.fresh_folder(self, "zip")
        shutil.unpack_archive(zips[-1], unpacked)
        (folder,) = unpacked.iterdir()
        elsewhere = lab.fresh_folder(self, "elsewhere")
        keys = ["--display=none", "--keys={Enter}", "--snapshots=shots"]
        windows = lab.run(lab.wine() + [str(folder / "detector.exe")] + keys, elsewhere)
        native_folder = lab.fresh_folder(self, "native")
        shutil.copy(lab.NATIVE / "detector" / "shem.dat", native_folder)
        native = lab.run([str(lab.native_program("detector"))] + keys, native_folder)
        self.assertEqual(windows.status, native.status, windows.stderr)
        self.assertEqual((elsewhere / "shots" / "0002.png").read_bytes(),
                         (native_folder / "shots" / "0002.png").read_bytes())

    def test_a_second_profile_in_the_same_folder_leaves_rezalt1_alone(self):
        folder = lab.fresh_folder(self, "two")
        exe = str(lab.windows_program("profile"))
        with open(folder.parent / (folder.name + ".log"), "wb") as log:
            first = subprocess.Popen(lab.wine() + [exe], cwd=folder, env=lab.plain_env(),
                                     stdin=subprocess.PIPE, stdout=log, stderr=log)
            try:
                first.stdin.write(b"1\n")
                first.stdin.flush()
                for _ in range(100):
                    if (folder / "rezalt1").exists() and (folder / "rezalt1").stat().st_size:
                        break
                    time.sleep(0.1)
                written = (folder / "rezalt1").read_bytes()
                with open(folder.parent / (folder.name + ".in"), "wb") as empty:
                    pass
                with open(folder.parent / (folder.name + ".in"), "rb") as empty:
                    second = lab.run(lab.wine() + [exe], folder, stdin=empty)
                self.assertEqual(second.status, 5, second.stderr)
                self.assertIn(b"another run is writing rezalt1", second.stderr)
                self.assertEqual((folder / "rezalt1").read_bytes(), written)
            finally:
                first.stdin.close()
                first.wait(timeout=60)
        self.assertEqual(first.returncode, 124)

    def test_profile_as_a_filter_from_a_file(self):
        native = self.compare("filter", "profile", [], stdin_bytes=FILTER_ANSWERS.encode())
        self.assertEqual(native.status, 0)
        self.assertIn(b"\r\n", (native.folder / "rezalt1").read_bytes())
        self.assertNotIn(b"\r\r\n", (native.folder / "rezalt1").read_bytes())

    def test_profile_as_a_filter_with_cr_lf_answers(self):
        self.compare("filter CR LF", "profile", [],
                     stdin_bytes=FILTER_ANSWERS.replace("\n", "\r\n").encode())

    def test_profile_as_a_filter_from_an_empty_input(self):
        native = self.compare("filter empty", "profile", [], stdin_bytes=b"")
        self.assertEqual(native.status, 124)

    def test_profile_as_a_filter_from_the_null_device(self):
        folder = lab.fresh_folder(self, "nul")
        exe = str(lab.windows_program("profile")).replace("/", "\\")
        windows = lab.run(lab.wine() + ["cmd", "/c", "Z:" + exe + " < NUL"], folder)
        self.assertEqual(windows.status, 124, windows.stderr)
        self.assertIn(b"input ran out", windows.stderr)
        self.assertTrue((folder / "rezalt1").exists())


if __name__ == "__main__":
    unittest.main(verbosity=2)
