#!/usr/bin/env python3
"""Checks the layers of the product code: each folder includes only folders of
a lower layer (and itself), and the UI-free folders include no Qt header.

With a strict order of layers no include cycle between folders can form.
Tests, benchmarks, fuzz targets and the test kit may include anything; no
product folder includes them.  Prints each fault and exits 1 when there is one.
"""
import os
import re
import sys

# Lowest first. Folders of one layer do not include each other.
LAYERS = [
    ["platform", "resources"],
    ["packet", "text"],
    ["find", "transfer"],
    ["archive"],
    ["model"],
    ["ui"],
    ["compose"],
    ["browse"],
    ["session"],
    ["app"],
    ["tools/dump", "tools/mail"],
    ["tools/archive"],
]
# What builds and runs without Qt.
QT_FREE = {"platform", "packet", "text", "find", "transfer", "archive", "tools/dump", "tools/mail", "tools/archive"}
# Not the product: free to include the product, never included by it.
NOT_PRODUCT = {"tests", "bench", "fuzz", "testkit", "tools/demo", "tools/screenshots"}
# Includes that cross a layer while they are being taken out (none now); each must still exist.
PENDING = os.path.join(os.path.dirname(__file__), "layers-pending.txt")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def folder_of(path):
    parts = path.split("/")
    if parts[0] == "tools" and len(parts) > 2:
        return "tools/" + parts[1]
    return parts[0]


def main():
    root = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
    os.chdir(root)
    rank = {name: i for i, layer in enumerate(LAYERS) for name in layer}
    pending = set()
    if os.path.exists(PENDING):
        with open(PENDING) as f:
            pending = {line.strip() for line in f if line.strip() and not line.startswith("#")}
    faults, seen_pending = [], set()
    for folder in sorted(rank):
        if not os.path.isdir(folder):
            continue
        for dirpath, _, files in os.walk(folder):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        quote, target = match.groups()
                        if quote == "<":
                            if folder in QT_FREE and re.match(r"Q[A-Za-z]", target):
                                faults.append(f"{path}:{number}: Qt header <{target}> in a Qt-free folder")
                            continue
                        if "/" not in target:
                            continue
                        other = folder_of(target)
                        if other == folder:
                            continue
                        edge = f"{path} -> {target}"
                        allowed = other in rank and rank[other] < rank[folder]
                        if other in NOT_PRODUCT:
                            faults.append(f"{path}:{number}: the product includes {target} (test support)")
                        elif other in rank and not allowed:
                            if edge in pending:
                                seen_pending.add(edge)
                            else:
                                faults.append(f"{path}:{number}: {folder}/ includes {target}, "
                                              f"which is not below it")
    for edge in sorted(pending - seen_pending):
        faults.append(f"{PENDING}: '{edge}' is gone: take the line out")
    for fault in faults:
        print("layers:", fault, file=sys.stderr)
    if faults:
        print(f"{len(faults)} fault(s) in the layers (scripts/check-layers.py)", file=sys.stderr)
        return 1
    print(f"layers: every include goes down ({len(pending)} pending)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
