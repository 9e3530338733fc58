#!/usr/bin/env python3
"""zip_folder.py ZIP EPOCH ENTRY...: the entries (paths relative to the current folder) in ZIP,
in the order given, each stamped with the time EPOCH (UTC) and nothing else of the machine: no
owner, no access or change times. The same files give the same bytes."""
import sys
import time
import zipfile

zip_path, epoch, entries = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
stamp = time.gmtime(max(epoch, 315532800))[:6]  # a zip's times start in 1980
with zipfile.ZipFile(zip_path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
    for entry in entries:
        info = zipfile.ZipInfo(entry, stamp)
        info.compress_type = zipfile.ZIP_DEFLATED
        info.create_system = 0  # MS-DOS: the attributes below, no Unix owner or mode
        info.external_attr = 0x20  # an archive file
        with open(entry, "rb") as source:
            archive.writestr(info, source.read())
