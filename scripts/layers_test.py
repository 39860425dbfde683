#!/usr/bin/env python3
"""The layering check (layers.py) on a small tree of its own: what it must
find, and what it must let pass."""
import os
import subprocess
import sys
import tempfile

FILES = {
    "a/a.h": "",
    "a/a.cpp": '#include "a/a.h"\n',
    "b/b.h": '#include "a/a.h"\n',
    "b/b.cpp": '#include "b/b.h"\n',
    # c names b only: a, which b brings along, is not c's to include.
    "c/c.cpp": '#include "b/b.h"\n#include "a/a.h"\n',
    # A test program may include what its folder's library may.
    "c/c_test.cpp": '#include "b/b.h"\n#include "c/fixtures.h"\n',
    "c/fixtures.h": '#include "x/stray.h"\n',
    "x/stray.h": "",
    "common/low.h": "",
    "common/low.cpp": '#include "common/high.h"\n',
    "common/high.h": '#include "common/low.h"\n',
    "common/high.cpp": '#include "common/high.h"\n',
    # A library of common/ brings those below it.
    "d/d.cpp": '#include "common/low.h"\n',
}
TARGETS = [
    ("tavi_a", "STATIC_LIBRARY", "a", "a.cpp", ""),
    ("tavi_b", "STATIC_LIBRARY", "b", "b.cpp", "tavi_a"),
    ("tavi_c", "STATIC_LIBRARY", "c", "c.cpp", "tavi_b"),
    ("c_tests", "EXECUTABLE", "c", "c_test.cpp", "tavi_c;GTest::gtest"),
    ("tavi_low", "STATIC_LIBRARY", "common", "low.h;low.cpp", ""),
    ("tavi_high", "STATIC_LIBRARY", "common", "high.h;high.cpp", "tavi_low"),
    ("tavi_d", "STATIC_LIBRARY", "d", "d.cpp", "tavi_high"),
]
EXPECTED = [
    "c/c.cpp (tavi_c) includes a/a.h of tavi_a, which c/CMakeLists.txt does not name for tavi_c",
    "c/fixtures.h includes x/stray.h, which no library of the build holds",
    "common/low.cpp (tavi_low) includes common/high.h of tavi_high, which common/CMakeLists.txt "
    "does not name for tavi_low",
]

with tempfile.TemporaryDirectory() as root:
    for path, text in FILES.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w") as f:
            f.write(text)
    manifest = os.path.join(root, "layers.txt")
    with open(manifest, "w") as f:
        for name, kind, folder, sources, links in TARGETS:
            f.write(f"{name}|{kind}|{os.path.join(root, folder)}|{sources}|{links}\n")
    run = subprocess.run([sys.executable, os.path.join(os.path.dirname(__file__), "layers.py"),
                          root, manifest], capture_output=True, text=True)
    found = run.stdout.splitlines()
    if run.returncode != 1 or found != EXPECTED:
        print("layers.py gave", run.returncode, "and:", *found, sep="\n  ")
        print("expected 1 and:", *EXPECTED, sep="\n  ")
        sys.exit(1)
