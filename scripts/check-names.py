#!/usr/bin/env python3
"""Checks the naming rule of CONTRIBUTING.md ("Names") over the product code:
clang-tidy's readability-identifier-naming with the options of .clang-tidy,
on every product source file and the product headers they include.

Needs a configured and built tree (its compile_commands.json and Qt's
generated files): BUILD_DIR, default build. JOBS clang-tidy processes at
once (default: the number of processors). Prints each fault and exits 1 when
there is one. With --changed REV, only the sources changed since REV (and
those of the headers changed), for a quick check before landing.
"""
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

from tree_checks import product_folders, report

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    root = os.path.normpath(os.path.join(HERE, ".."))
    os.chdir(root)
    build = os.environ.get("BUILD_DIR", "build")
    if not os.path.exists(os.path.join(build, "compile_commands.json")):
        print(f"names: no {build}/compile_commands.json: configure and build first", file=sys.stderr)
        return 2
    folders = [f for f in product_folders() if os.path.isdir(f)]
    files = subprocess.run(["git", "ls-files", "--", *[f"{f}/*.cpp" for f in folders]], check=True,
                           capture_output=True, text=True).stdout.split()
    # Only the files of a product folder itself: tools/dump/x.cpp, not tools/demo/x.cpp.
    files = [f for f in files if os.path.dirname(f) in folders]
    if len(sys.argv) == 3 and sys.argv[1] == "--changed":
        # Only what changed since that commit: its sources, and the source of each header.
        changed = subprocess.run(["git", "diff", "--name-only", sys.argv[2]], check=True, capture_output=True,
                                 text=True).stdout.split()
        stems = {os.path.splitext(f)[0] for f in changed if f.endswith((".cpp", ".h"))}
        files = [f for f in files if os.path.splitext(f)[0] in stems]
        if not files:
            print("names: no product source changed")
            return 0
    header_filter = "/(" + "|".join(re.escape(f) for f in folders) + ")/[^/]*\\.h$"
    jobs = int(os.environ.get("JOBS", min(os.cpu_count() or 2, 6)))
    batches = [files[i::jobs] for i in range(jobs) if files[i::jobs]]

    def run(batch):
        return subprocess.run(["clang-tidy", "-p", build, "--quiet", f"--header-filter={header_filter}", *batch],
                              capture_output=True, text=True).stdout

    with ThreadPoolExecutor(max_workers=jobs) as pool:
        outputs = list(pool.map(run, batches))
    faults = sorted({line.replace(root + "/", "") for out in outputs for line in out.splitlines()
                     if re.search(r": (error|warning): ", line)})
    return report("names", faults, "scripts/check-names.py", f"{len(files)} files follow the naming rule")


if __name__ == "__main__":
    sys.exit(main())
