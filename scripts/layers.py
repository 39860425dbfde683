#!/usr/bin/env python3
"""Checks the includes of every source against the libraries it may use.

Usage: layers.py SOURCE_DIR LAYERS_FILE

LAYERS_FILE (written by the top CMakeLists.txt) has one line per target of
the build: name|type|folder|sources|libraries linked directly (lists split
by ';'). A header belongs to the library whose sources name it, else to the
target of its .cpp, else to the one library of its folder (or of the
nearest folder above with one). A file
of a target may include, in quotes, the headers of the target itself and of
the libraries it names; naming a library of common/, or a library of its
own folder (a test program its library), brings what that one may include.
The files of a target are its sources and the headers of its own (or, for a
program, its folder's library) that they reach. Prints every include that
breaks this and exits 1, else exits 0.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def main():
    root, manifest = os.path.realpath(sys.argv[1]), sys.argv[2]
    targets = {}
    with open(manifest, encoding="utf-8") as lines:
        for line in lines:
            name, kind, folder, sources, links = line.rstrip("\n").split("|")
            folder = os.path.relpath(os.path.realpath(folder), root)
            files = []
            for source in filter(None, sources.split(";")):
                path = source if os.path.isabs(source) else os.path.join(root, folder, source)
                files.append(os.path.relpath(os.path.realpath(path), root))
            targets[name] = {
                "kind": kind,
                "folder": folder,
                "files": files,
                "links": [l for l in links.split(";") if l and not l.endswith("-NOTFOUND")],
            }
    libraries = {n for n, t in targets.items() if t["kind"].endswith("_LIBRARY")}

    def in_common(name):
        folder = targets[name]["folder"]
        return folder == "common" or folder.startswith("common/")

    listed = {}
    for name in sorted(libraries):
        for f in targets[name]["files"]:
            listed.setdefault(f, name)
    by_folder = {}
    for name in libraries:
        for f in targets[name]["files"]:
            by_folder.setdefault(os.path.dirname(f), set()).add(name)

    stems = {}
    for name in sorted(targets, key=lambda n: n not in libraries):
        for f in targets[name]["files"]:
            stems.setdefault(os.path.splitext(f)[0], name)

    def owner(header):
        if header in listed:
            return listed[header]
        if os.path.splitext(header)[0] in stems:
            return stems[os.path.splitext(header)[0]]
        folder = os.path.dirname(header)
        while folder:
            names = by_folder.get(folder, set())
            if len(names) == 1:
                return next(iter(names))
            if names:
                return None
            folder = os.path.dirname(folder)
        return None

    allowed_memo = {}

    def allowed(name):
        if name not in allowed_memo:
            allowed_memo[name] = {name}
            found = {name}
            for link in targets[name]["links"]:
                if link not in targets:
                    continue  # a library of the system
                found.add(link)
                if in_common(link) or targets[link]["folder"] == targets[name]["folder"]:
                    found |= allowed(link)
            allowed_memo[name] = found
        return allowed_memo[name]

    includes_memo = {}

    def includes(path):
        if path not in includes_memo:
            try:
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    found = INCLUDE.findall(f.read())
            except OSError:
                found = []
            includes_memo[path] = [h for h in found if os.path.isfile(os.path.join(root, h))]
        return includes_memo[path]

    problems = set()
    for name, target in sorted(targets.items()):
        home = {name}
        if name not in libraries:  # a program: its folder's library too
            home |= {l for l in target["links"]
                     if l in libraries and targets[l]["folder"] == target["folder"]}
        may = allowed(name)
        todo = [f for f in target["files"] if f.endswith((".cpp", ".h"))]
        seen = set(todo)
        while todo:
            path = todo.pop()
            for header in includes(path):
                holder = owner(header)
                if holder is None:
                    problems.add(f"{path} includes {header}, which no library of the build holds")
                elif holder not in may:
                    problems.add(f"{path} ({name}) includes {header} of {holder}, which "
                                 f"{target['folder']}/CMakeLists.txt does not name for {name}")
                elif holder in home and header not in seen:
                    seen.add(header)
                    todo.append(header)
    for problem in sorted(problems):
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
