#!/usr/bin/env python3
"""F12's files opened with the tools students use, after whole headless runs of linklab (the
four screens of one link) and detector (the whole calculation):

  csv       pandas read_csv and numpy genfromtxt(names=True, delimiter=",") with nothing more
            give float columns equal to the file's numbers; LibreOffice Calc (comma, UTF-8,
            English number rules) reads every number as a number.
  workbook  openpyxl finds number cells equal to the CSV's under the header with units, the
            parameters as labelled cells and an XY chart with axis titles for each curve;
            LibreOffice Calc under ru_RU.UTF-8 opens it with no options and gets numbers.
  figure    rsvg-convert draws the SVG: white, the title in Cyrillic, and the curve's pixels
            where the tick numbers put the samples.

usage: report_files_check.py MODE LINKLAB DETECTOR SHEM_DAT WORK_DIR
Exit 0 when right, 1 when not, 77 (skip) when a tool is missing outside CI."""
import csv
import math
import os
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
import zipfile
import zlib

LINKLAB_KEYS = ("{Enter}tofe{Enter}{Space}{Enter}1{Enter}3{Enter}"
                "{F12}x{F12}{Enter}{F12}x{F12}{Enter}{Esc}")
DETECTOR_KEYS = ("{Enter}{Enter}{Enter}{Enter}0.8{Enter}465000{Enter}5000{Enter}{Enter}{Enter}"
                 "15000{Enter}10000{Enter}{Enter}10{Enter}8{Enter}100{Enter}{Enter}"
                 "25{Enter}2e-3{Enter}{Enter}{F12}{Enter}")
SCREENS = ["inertial-step-table", "inertial-step-plot", "inertial-frequency-table",
           "inertial-amplitude-plot", "page-6"]
ODF = {
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
}
CHART = {"c": "http://schemas.openxmlformats.org/drawingml/2006/chart",
         "a": "http://schemas.openxmlformats.org/drawingml/2006/main"}


class Check:
    def __init__(self):
        self.failures = 0

    def expect(self, good, *what):
        if not good:
            print("FAIL:", *what)
            self.failures += 1
        return good


def missing(tool, package):
    """A missing tool: a failure in CI, else a skip (exit 77) recorded in the skip log."""
    why = "%s is not installed (Debian package %s)" % (tool, package)
    print(why)
    if os.environ.get("CI") == "true":
        sys.exit(1)
    if os.environ.get("LAB_SKIP_LOG"):
        with open(os.environ["LAB_SKIP_LOG"], "a") as log:
            log.write("ReportFiles.%s\t%s\n" % (sys.argv[1], why))
    sys.exit(77)


def calc():
    """LibreOffice's program, or a skip (a failure in CI)."""
    return shutil.which("soffice") or shutil.which("libreoffice") or missing("soffice",
                                                                            "libreoffice-calc")


def saved_files(linklab, detector, picture, work):
    """Runs the programs; the report stems in the order a name sort gives, one per screen."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    shutil.copy(picture, os.path.join(work, "shem.dat"))
    env = dict(os.environ, LINKLAB_INSTRUCTOR_NAME="tofe")
    for binary, keys in ((linklab, LINKLAB_KEYS), (detector, DETECTOR_KEYS)):
        run = subprocess.run([binary, "--display=none", "--clock=36000", "--keys=" + keys],
                             cwd=work, env=env, capture_output=True, timeout=60)
        if run.returncode != 0:
            sys.exit("%s ended with %d: %s" % (binary, run.returncode, run.stderr.decode()))
    stems = sorted({f[:-4] for f in os.listdir(work) if f.endswith(".csv")})
    stems = sorted(stems, key=lambda s: (not s.startswith("linklab"), s))
    if [s.split("-", 4)[-1] for s in stems] != SCREENS:
        sys.exit("unexpected report files: %s" % stems)
    return [os.path.join(work, s) for s in stems]


def csv_records(stem):
    with open(stem + ".csv", newline="", encoding="utf-8") as f:
        return list(csv.reader(f))


def number_columns(records):
    """The columns every row of which is a number, as floats."""
    columns = {}
    for c in range(len(records[0])):
        try:
            columns[c] = [float(r[c]) for r in records[1:]]
        except ValueError:
            pass
    return columns


def check_csv(stems, work, check):
    try:
        import numpy
        import pandas
    except ImportError:
        missing("pandas and numpy", "python3-pandas, python3-numpy")
    soffice = calc()
    for stem in stems:
        name = os.path.basename(stem)
        records = csv_records(stem)
        numbers = number_columns(records)
        frame = pandas.read_csv(stem + ".csv")
        check.expect(list(frame.columns) == records[0], name, "pandas header", list(frame.columns))
        check.expect(len(frame) == len(records) - 1, name, "pandas rows", len(frame))
        for c, values in numbers.items():
            column = frame.iloc[:, c]
            check.expect(column.dtype == numpy.float64 or column.dtype == numpy.int64, name,
                         "pandas column", c, column.dtype)
            # pandas' own fast parser may miss a 17-digit value by an ulp; nine digits it hits.
            check.expect(all(math.isclose(a, b, rel_tol=1e-15)
                             for a, b in zip(column.astype(float), values)), name,
                         "pandas values, column", c)
        if name.startswith("linklab"):
            check.expect(len(numbers) == len(records[0]), name, "a column that is not numbers")
            table = numpy.genfromtxt(stem + ".csv", names=True, delimiter=",", encoding="utf-8")
            check.expect(len(table.dtype.names) == len(records[0]), name, "numpy names",
                         table.dtype.names)
            for c, field in enumerate(table.dtype.names):
                check.expect(list(table[field]) == numbers[c], name, "numpy column", field)
    # 44 comma, 34 double quote, 76 UTF-8, from line 1, no column formats, language en-US.
    sheets = office_convert(soffice, [s + ".csv" for s in stems], work, "csv",
                            ["--infilter=CSV:44,34,76,1,,1033"], {})
    for stem in stems:
        name = os.path.basename(stem)
        records = csv_records(stem)
        expect_sheet(sheet_cells(os.path.join(sheets, name + ".fods")), records, name, check)


def office_convert(soffice, files, work, tag, options, env):
    out = os.path.join(work, "fods-" + tag)
    profile = "file://" + os.path.join(work, "office-profile")
    run = subprocess.run([soffice, "--headless", "--norestore", "-env:UserInstallation=" + profile]
                         + options + ["--convert-to", "fods", "--outdir", out] + files,
                         cwd=work, capture_output=True, timeout=300, env=dict(os.environ, **env))
    if run.returncode != 0:
        sys.exit("soffice: %s %s" % (run.stdout.decode(), run.stderr.decode()))
    return out


def sheet_cells(fods):
    """The first sheet's rows as lists of (type, value); charts' own tables left out."""
    q = lambda name: "{%s}%s" % (ODF[name.split(":")[0]], name.split(":")[1])
    sheet = ET.parse(fods).getroot().find(".//office:spreadsheet/table:table", ODF)
    rows = []
    # The sheet's own rows, also inside row groups, not those of a chart inside a cell.
    def own_rows(element):
        for child in element:
            if child.tag == q("table:table-row"):
                yield child
            elif child.tag in (q("table:table-rows"), q("table:table-header-rows"),
                               q("table:table-row-group")):
                yield from own_rows(child)
    for row in own_rows(sheet):
        out = []
        for cell in row.findall(q("table:table-cell")):
            repeat = int(cell.get(q("table:number-columns-repeated"), "1"))
            kind = cell.get(q("office:value-type"))
            value = cell.get(q("office:value"))
            if kind == "string":
                value = "".join(cell.itertext()).strip()
            out.extend([(kind, value)] * min(repeat, 16))
        rows.append(out)
    while rows and all(kind is None for kind, _ in rows[-1]):
        rows.pop()
    return rows


def same_number(a, b):
    # Calc writes at most 15 significant digits: detector's sixteenth is rounded away.
    return math.isclose(float(a), float(b), rel_tol=1e-14, abs_tol=5e-21)


def expect_sheet(rows, records, name, check, header=None):
    """The table's cells from A1: every number a number of the same value, text as text."""
    for r, record in enumerate(records):
        row = rows[r] if r < len(rows) else []
        for c, field in enumerate(record):
            kind, value = row[c] if c < len(row) else (None, None)
            if r == 0:
                want = header[c] if header else field
                good = kind == "string" and value == want
            else:
                try:
                    float(field)
                    good = kind == "float" and same_number(value, field)
                except ValueError:
                    good = (kind == "string" and value == field) or (field == "" and kind is None)
            check.expect(good, "%s row %d column %d: %r read as %s %r" % (name, r + 1, c + 1,
                                                                            field, kind, value))


def unit_title(csv_header):
    """The document's form of a CSV header: "τ [с]" is "τ, с"."""
    if csv_header.endswith("]") and " [" in csv_header:
        name, unit = csv_header[:-1].split(" [", 1)
        return name + ", " + unit
    return csv_header


def chart_texts(xlsx):
    """Each chart of the workbook: its kind and its title texts (chart, then the axes)."""
    charts = []
    with zipfile.ZipFile(xlsx) as z:
        for part in sorted(n for n in z.namelist() if n.startswith("xl/charts/chart")):
            root = ET.fromstring(z.read(part))
            plot = root.find(".//c:plotArea", CHART)
            kinds = [child.tag.split("}")[1] for child in plot if child.tag.endswith("Chart")]
            titles = ["".join(t.text or "" for t in title.iter("{%s}t" % CHART["a"]))
                      for title in root.iter("{%s}title" % CHART["c"])]
            charts.append((kinds, titles))
    return charts


def check_workbook(stems, work, check):
    try:
        import openpyxl
    except ImportError:
        missing("openpyxl", "python3-openpyxl")
    soffice = calc()
    if not shutil.which("localedef") or not os.path.isdir("/usr/share/i18n/locales"):
        missing("the locale sources", "locales")
    for stem in stems:
        name = os.path.basename(stem)
        records = csv_records(stem)
        header = [unit_title(h) for h in records[0]]
        sheet = openpyxl.load_workbook(stem + ".xlsx").worksheets[0]
        cells = [[(c.data_type, c.value) for c in row] for row in sheet.iter_rows()]
        rows = [[(None, None) if value is None else ({"n": "float", "s": "string"}.get(kind),
                                                      str(value))
                 for kind, value in row] for row in cells]
        expect_sheet(rows, records, name + ".xlsx", check, header)
        # The labelled cells right of the table: label, value.
        labels = {}
        for row in sheet.iter_rows(min_col=len(header) + 2, values_only=True):
            if row and row[0] is not None and len(row) > 1:
                labels[row[0]] = row[1]
        check.expect(str(labels.get("программа", "")).startswith(name.split("-")[0] + " "),
                     name, "program", labels)
        check.expect(labels.get("сохранено", "")[:4].isdigit(), name, "moment", labels)
        charts = chart_texts(stem + ".xlsx")
        if name.startswith("linklab"):
            check.expect(labels.get("звено") == "инерционное звено" and labels.get("k") == 1
                         and labels.get("t") == 3 and labels.get("ω") == "2·3.14·f", name,
                         "link parameters", labels)
            plot = name.endswith("-plot")
            if plot:
                check.expect(labels.get("множитель по Y") == 100 and labels.get("масштаб по Y")
                             in (1, 1.10000002), name, "plot parameters", labels)
            curves = [(0, 1)] if plot else [(0, 1), (0, 2)] if "frequency" in name else []
            check.expect(len(charts) == len(curves), name, "charts", charts)
            for (x, y), (kinds, titles) in zip(curves, charts):
                check.expect(kinds == ["scatterChart"], name, "chart kind", kinds)
                check.expect(titles[-2:] == [header[x], header[y]], name, "axis titles", titles)
        else:
            check.expect(charts == [], name, "charts", charts)
    # LibreOffice as a student with Russian settings has it: the workbook opened with no options.
    locales = os.path.join(work, "locales")
    os.makedirs(locales, exist_ok=True)
    subprocess.run(["localedef", "-i", "ru_RU", "-f", "UTF-8", os.path.join(locales, "ru_RU.UTF-8")],
                   check=True, capture_output=True)
    russian = {"LOCPATH": locales, "LANG": "ru_RU.UTF-8", "LC_ALL": "ru_RU.UTF-8"}
    sheets = office_convert(soffice, [s + ".xlsx" for s in stems], work, "ru", [], russian)
    for stem in stems:
        name = os.path.basename(stem)
        records = csv_records(stem)
        rows = sheet_cells(os.path.join(sheets, name + ".fods"))
        expect_sheet(rows, records, name + ".xlsx in ru_RU", check,
                     [unit_title(h) for h in records[0]])
    # The same settings do read the CSV's decimals as text: the locale was in force.
    table = [s for s in stems if s.endswith("step-table")]
    shutil.copy(table[0] + ".csv", os.path.join(work, "as-csv.csv"))
    sheets = office_convert(soffice, ["as-csv.csv"], work, "ru-csv", ["--infilter=CSV"], russian)
    kinds = [k for row in sheet_cells(os.path.join(sheets, "as-csv.fods"))[1:] for k, _ in row]
    check.expect("string" in kinds[2:], "the Russian locale was not in force", kinds)


def png_pixels(path):
    """An 8-bit RGB or RGBA, non-interlaced PNG as (width, height, rows of (r, g, b))."""
    data = open(path, "rb").read()
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, (depth, colour)
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = prev[i], prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def check_figure(stems, work, check):
    rsvg = shutil.which("rsvg-convert")
    if not rsvg:
        missing("rsvg-convert", "librsvg2-bin")
    plots = [s for s in stems if s.endswith("-plot")]
    for stem in stems:
        check.expect(os.path.exists(stem + ".svg") == (stem in plots), stem, "figure")
    for stem in plots:
        name = os.path.basename(stem)
        svg = ET.parse(stem + ".svg").getroot()
        ns = "{http://www.w3.org/2000/svg}"
        texts = [("".join(t.itertext()), t) for t in svg.iter(ns + "text")]
        check.expect(any("инерционное звено" in text and "t = 3 с" in text for text, _ in texts),
                     name, "title", [t for t, _ in texts[:1]])
        records = csv_records(stem)
        header = [unit_title(h) for h in records[0]]
        check.expect(all(any(text == h for text, _ in texts) for h in header), name,
                     "axis titles", header)
        # Two ticks of each axis give the scale the tick numbers claim.
        def scale(cls, attr):
            ticks = [(float(t.get(attr)), float(text)) for text, t in texts if t.get("class") == cls]
            check.expect(len(ticks) >= 4, name, cls, ticks)
            (p0, v0), (p1, v1) = ticks[0], ticks[-1]
            return lambda v: p0 + (v - v0) * (p1 - p0) / (v1 - v0)
        to_x, to_y = scale("x-tick", "x"), scale("y-tick", "y")
        png = os.path.join(work, name + "-figure.png")
        subprocess.run([rsvg, "-o", png, stem + ".svg"], check=True)
        width, height, pixels = png_pixels(png)
        check.expect(pixels[5][5] == (255, 255, 255), name, "background", pixels[5][5])
        blue = lambda p: p[2] > 120 and p[0] < 110 and p[2] - p[0] > 60
        off = 0
        for x_text, y_text in records[1::4]:
            x, y = to_x(float(x_text)), to_y(float(y_text))
            near = [pixels[j][i] for j in range(int(y) - 2, int(y) + 3)
                    for i in range(int(x) - 2, int(x) + 3) if 0 <= i < width and 0 <= j < height]
            off += not any(blue(p) for p in near)
        check.expect(off == 0, name, off, "samples with no curve pixel near them")
        curve = sum(blue(p) for row in pixels for p in row)
        check.expect(curve > 500, name, "curve pixels", curve)


def main():
    mode, linklab, detector, picture, work = sys.argv[1:6]
    check = Check()
    stems = saved_files(linklab, detector, picture, work)
    {"csv": check_csv, "workbook": check_workbook, "figure": check_figure}[mode](stems, work, check)
    print(mode, "of", len(stems), "reports:", "ok" if not check.failures else "FAILED")
    return 1 if check.failures else 0


if __name__ == "__main__":
    sys.exit(main())
