#!/usr/bin/env python3
"""Writes the site's service worker: the list of the site's files and a version made of their
contents, so that each build with other files is a new worker with a cache of its own.

usage: offline_site.py TEMPLATE.js SITE_FOLDER  (writes SITE_FOLDER/sw.js)
"""
import hashlib
import json
import pathlib
import sys


def main():
    template, site = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    files = sorted(p.name for p in site.iterdir() if p.is_file() and p.name != "sw.js")
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (site / name).read_bytes())
    text = template.read_text(encoding="utf-8")
    text = text.replace("@LAB_SITE_VERSION@", digest.hexdigest()[:16])
    text = text.replace("@LAB_SITE_FILES@", json.dumps(["./"] + files))
    (site / "sw.js").write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
