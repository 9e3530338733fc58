#!/usr/bin/env python3
"""Makes one self-contained file of a program's page: the style, the page script, the
program's script, its WebAssembly (gzipped, as base64: the page unpacks it with the browser's
own decompression) and the icon written into the HTML; what only a site has (its manifest, the
other programs) left out.

usage: inline_page.py PAGE.html OUT.html  (lab.css, lab.js, the icon and the program's .js and
.wasm are read beside PAGE)
"""
import base64
import gzip
import pathlib
import re
import sys


def script(text):
    # A script's text ends at the first "</script"; the inlined code must not contain one.
    return "<script>" + re.sub(r"</(script)", r"<\\/\1", text, flags=re.IGNORECASE) + "</script>"


def main():
    page_path, out_path = map(pathlib.Path, sys.argv[1:3])
    folder = page_path.parent
    page = page_path.read_text(encoding="utf-8")
    program_js = folder / (page_path.stem + ".js")
    wasm = gzip.compress(program_js.with_suffix(".wasm").read_bytes(), 9, mtime=0)
    parts = {
        '<link rel="stylesheet" href="lab.css">':
            "<style>" + (folder / "lab.css").read_text(encoding="utf-8") + "</style>",
        '<script src="lab.js"></script>': script((folder / "lab.js").read_text(encoding="utf-8")),
        '<script src="%s"></script>' % program_js.name:
            script("var labProgram = '%s';" % base64.b64encode(wasm).decode())
            + script(program_js.read_text(encoding="utf-8")),
        # Alone, the page has no folder of other programs to go back to, nor a site to install.
        ' href="index.html"': "",
        '<link rel="manifest" href="lab.webmanifest">\n': "",
        '<link rel="apple-touch-icon" href="lab-suite-256.png">\n': "",
        '<link rel="icon" href="lab-suite.svg" type="image/svg+xml">\n': "",
        'href="lab-suite-32.png"': 'href="data:image/png;base64,%s"'
            % base64.b64encode((folder / "lab-suite-32.png").read_bytes()).decode(),
    }
    for tag, text in parts.items():
        if tag not in page:
            sys.exit("inline_page.py: %s is not in %s" % (tag, page_path))
        page = page.replace(tag, text)
    out_path.parent.mkdir(parents=True, exist_ok=True)
    out_path.write_text(page, encoding="utf-8")


if __name__ == "__main__":
    main()
