#!/usr/bin/env python3
"""The CSV files opened by a real spreadsheet: LibreOffice Calc converts them headless (comma,
UTF-8, English number rules, as the import dialog would be set) and every number must arrive as
a number cell with the value the file holds: linklab's two tables and two plots, and detector's
whole calculation (sixteen digits, three-digit exponents).

usage: spreadsheet_check.py LINKLAB DETECTOR SHEM_DAT WORK_DIR
Exit 0 when all cells are right, 1 when not, 77 (skip) when soffice is missing outside CI."""
import csv
import math
import os
import shutil
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

NS = {
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
}
LINKLAB_KEYS = ("{Enter}tofe{Enter}{Space}{Enter}1{Enter}1{Enter}"
                "{F12}x{F12}{Enter}{F12}x{F12}{Enter}{Esc}")
DETECTOR_KEYS = ("{Enter}{Enter}{Enter}{Enter}0.8{Enter}465000{Enter}5000{Enter}{Enter}{Enter}"
                 "15000{Enter}10000{Enter}{Enter}10{Enter}8{Enter}100{Enter}{Enter}"
                 "25{Enter}2e-3{Enter}{Enter}{F12}{Enter}")


def cells(fods):
    """The sheet's rows as lists of (type, value) pairs; empty cells as (None, None)."""
    q = lambda name: "{%s}%s" % (NS[name.split(":")[0]], name.split(":")[1])
    rows = []
    for row in ET.parse(fods).getroot().iter(q("table:table-row")):
        out = []
        for cell in row.findall(q("table:table-cell")):
            repeat = int(cell.get(q("table:number-columns-repeated"), "1"))
            kind = cell.get(q("office:value-type"))
            value = cell.get(q("office:value"))
            if kind == "string":
                value = "".join(cell.itertext()).strip()
            out.extend([(kind, value)] * min(repeat, 16))
        while out and out[-1][0] is None:
            out.pop()
        if out:
            rows.append(out)
    return rows


def main():
    linklab, detector, picture, work = sys.argv[1:5]
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if not soffice:
        why = "soffice is not installed (Debian package libreoffice-calc)"
        print(why)
        if os.environ.get("CI") == "true":
            return 1
        if os.environ.get("LAB_SKIP_LOG"):
            with open(os.environ["LAB_SKIP_LOG"], "a") as log:
                log.write("ReportCsv.OpensAsNumbersInLibreOfficeCalc\t" + why + "\n")
        return 77
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    shutil.copy(picture, os.path.join(work, "shem.dat"))
    env = dict(os.environ, LINKLAB_INSTRUCTOR_NAME="tofe")
    for binary, keys in ((linklab, LINKLAB_KEYS), (detector, DETECTOR_KEYS)):
        run = subprocess.run([binary, "--display=none", "--keys=" + keys], cwd=work, env=env,
                             capture_output=True, timeout=60)
        if run.returncode != 0:
            print(binary, "ended with", run.returncode, run.stderr.decode())
            return 1
    files = sorted(f for f in os.listdir(work) if f.endswith(".csv"))
    if len(files) != 5:
        print("expected 5 CSV files, found", files)
        return 1
    profile = "file://" + os.path.join(work, "office-profile")
    started = time.monotonic()
    # 44 comma, 34 double quote, 76 UTF-8, from line 1, no column formats, language en-US.
    conversion = subprocess.run(
        [soffice, "--headless", "--norestore", "-env:UserInstallation=" + profile,
         "--infilter=CSV:44,34,76,1,,1033", "--convert-to", "fods", "--outdir",
         os.path.join(work, "fods")] + files,
        cwd=work, capture_output=True, timeout=300)
    seconds = time.monotonic() - started
    print("LibreOffice converted %d files in %.1f s" % (len(files), seconds))
    if conversion.returncode != 0:
        print(conversion.stdout.decode(), conversion.stderr.decode())
        return 1
    failures = 0
    for name in files:
        with open(os.path.join(work, name), newline="", encoding="utf-8") as f:
            records = list(csv.reader(f))
        sheet = cells(os.path.join(work, "fods", name[:-4] + ".fods"))
        if len(sheet) != len(records):
            print(name, ": %d rows in the sheet, %d in the file" % (len(sheet), len(records)))
            failures += 1
            continue
        # linklab: the comment and the header are text, every field below them a number of
        # that value. detector: the header, then page and value numbers, name and unit text.
        header = 2 if name.startswith("linklab") else 1
        for r, (record, row) in enumerate(zip(records, sheet)):
            for c, field in enumerate(record):
                kind, value = row[c] if c < len(row) else (None, None)
                if r < header or (header == 1 and c in (1, 3)):
                    good = (kind == "string" and value == field) or (field == "" and kind is None)
                else:
                    # Calc writes a value with at most 15 significant digits (and 20
                    # decimals): detector's sixteenth digit is rounded away in the file.
                    good = kind == "float" and math.isclose(float(value), float(field),
                                                            rel_tol=1e-14, abs_tol=5e-21)
                if not good:
                    print("%s row %d column %d: %r read as %s %r" % (name, r + 1, c + 1, field,
                                                                     kind, value))
                    failures += 1
    print("checked", sum(1 for _ in files), "files:", "ok" if not failures else "FAILED")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
