"""The Windows download's figures: the sizes of the zip and the installer, and how long a program
takes under wine from its start to its first wait (headless, where the keys run out at once),
beside the native program's."""
import statistics
import subprocess
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
WINE_RUN = ROOT / "cmake" / "wine-run"


def megabytes(path):
    return f"{path.stat().st_size / 1e6:.2f} MB"


def start_seconds(argv, runs, cwd):
    times = []
    # Output to a file, not a pipe: wine's own processes may hold a pipe open after the program.
    with open(Path(cwd) / "output", "wb") as output:
        for _ in range(runs):
            t0 = time.perf_counter()
            subprocess.run(argv + ["--display=none", "--keys="], cwd=cwd, stdout=output,
                           stderr=output)
            times.append(time.perf_counter() - t0)
    return statistics.median(times), min(times), max(times)


def windows_rows(windows_build, native_build, runs, work):
    """Rows for the table; empty when the Windows build has not made its package."""
    package = windows_build / "package"
    zips = sorted(package.glob("*-windows.zip"))
    installers = sorted(package.glob("*-setup.exe"))
    if not zips or not installers:
        return []
    rows = [("zip (programs, shem.dat, SDL2.dll, texts)", megabytes(zips[-1]), "",
             zips[-1].name),
            ("installer (NSIS, 64-bit)", megabytes(installers[-1]), "", installers[-1].name)]
    wine = [str(WINE_RUN), str(windows_build / "wine")]
    subprocess.run(wine + ["cmd", "/c", "echo"], capture_output=True)  # the prefix made, warm
    for program in ("linklab", "detector", "profile"):
        exe = windows_build / program / (program + ".exe")
        median, low, high = start_seconds(wine + [str(exe)], runs, work)
        native, _, _ = start_seconds([str(native_build / program / program)], runs, work)
        rows.append((f"{program}: start to first wait under wine, median of {runs}",
                     f"{median * 1000:.0f} ms", "",
                     f"range {low * 1000:.0f}–{high * 1000:.0f} ms; native {native * 1000:.1f} ms"))
    return rows
