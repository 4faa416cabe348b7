#!/usr/bin/env python3
"""Checks that no class or struct of a product header has more than 60 members.

A member is a data member or a member function (each overload, each
constructor); access labels, friends, using-declarations, nested types,
static_assert, Qt's macros and deleted functions do not count. A nested class
is counted on its own. The product folders are those of scripts/check-layers.py.

scripts/class-size-pending.txt lists the classes still over the limit with the
count each had when listed; such a class may shrink, never grow, and its line
must go once it is within the limit (or gone), so the list only shrinks.
Prints each fault and exits 1 when there is one; --list prints every class
with its count, largest first.
"""
import os
import re
import sys

from tree_checks import pending_lines, product_folders, report

MOST_MEMBERS = 60
HERE = os.path.dirname(os.path.abspath(__file__))
PENDING = os.path.join(HERE, "class-size-pending.txt")

# Declarations that are no members.
NOT_MEMBERS = re.compile(r"^(friend|using|typedef|static_assert|enum)\b")
ACCESS = re.compile(r"^(public|protected|private|signals|Q_SIGNALS|public\s+slots|protected\s+slots"
                    r"|private\s+slots|Q_SLOTS)\s*:(?!:)\s*")
CLASS_HEAD = re.compile(r"\b(class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)\s*(?:final\s*)?(?::[^;{()]*)?\{")


def strip(text):
    """The text without comments, string and character literals (each kept as an empty one)."""
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)

    def keep(match):
        token = match.group(0)
        if token.startswith("/"):
            return " " + "\n" * token.count("\n")
        return '""' if token[-1] == '"' else "' '"

    text = pattern.sub(keep, text)
    # Preprocessor lines (with their continuations) are no declarations.
    text = re.sub(r"^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", "", text, flags=re.M)
    # Qt's macros that end without a semicolon end a declaration.
    text = re.sub(r"\b(?:Q_OBJECT|Q_GADGET)\b", ";", text)
    return re.sub(r"\bQ_[A-Z_]+\s*\((?:[^()]|\([^()]*\))*\)\s*;?", ";", text)


def matching(text, at):
    """The index just past the brace block opening at text[at]."""
    depth = 0
    for i in range(at, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return i + 1
    return len(text)


NESTED_HEAD = re.compile(r"^(?:template\s*<[^{;]*>\s*)?(class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*)?"
                         r"([A-Za-z_]\w*)\s*(?:final\s*)?(?::[^;{()]*)?$")


def count_body(text, name, results):
    """Counts the members of one class body (without its braces); nested classes go to `results`."""
    members = 0
    i, start = 0, 0
    while i < len(text):
        c = text[i]
        if c == "{":
            end = matching(text, i)
            head = text[start:i].strip()
            while ACCESS.match(head):
                head = ACCESS.sub("", head, count=1).strip()
            nested = NESTED_HEAD.match(head)
            if nested:
                count_body(text[i + 1:end - 1], f"{name}::{nested.group(2)}", results)
                # "struct X {...} x;" declares a member too.
                rest = re.match(r"\s*([A-Za-z_]\w*)?\s*;?", text[end:])
                if rest.group(1):
                    members += 1
                i = start = end + rest.end()
                continue
            # A brace of the same declaration goes on: an initializer, a
            # constructor's member initializers, an enum's values.
            follow = end + re.match(r"\s*", text[end:]).end()
            after = text[follow] if follow < len(text) else ";"
            if after in ",{)" or head.startswith("enum"):
                i = end
                continue
            if after == ";":
                end = follow + 1
            members += declaration(text[start:end])
            i = start = end
            continue
        if c == ";":
            members += declaration(text[start:i + 1])
            i = start = i + 1
            continue
        i += 1
    results[name] = members


def declaration(text):
    """1 for a member declaration, 0 for anything else."""
    text = text.strip()
    while True:
        stripped = ACCESS.sub("", text, count=1).strip()
        if stripped == text:
            break
        text = stripped
    if not text or text == ";":
        return 0
    text = re.sub(r"^template\s*<[^{;]*?>\s*(?=[A-Za-z_~\[])", "", text)
    if NOT_MEMBERS.match(text):
        return 0
    if re.match(r"^(class|struct|union)\s+[A-Za-z_]\w*\s*;$", text):
        return 0  # a forward declaration
    if re.search(r"=\s*delete\s*;?$", text):
        return 0
    return 1


def classes_of(path):
    with open(path, errors="replace") as f:
        return count_classes(f.read())


def count_classes(source):
    """Each class and struct of a header's text, with its number of members."""
    text = strip(source)
    results = {}
    at = 0
    while True:
        match = CLASS_HEAD.search(text, at)
        if not match:
            break
        body_start = match.end() - 1
        end = matching(text, body_start)
        count_body(text[body_start + 1:end - 1], match.group(2), results)
        at = end
    return results


def main():
    root = os.path.normpath(os.path.join(HERE, ".."))
    os.chdir(root)
    counts = {}
    for folder in product_folders():
        if not os.path.isdir(folder):
            continue
        for dirpath, _, files in os.walk(folder):
            for name in sorted(files):
                if name.endswith(".h"):
                    path = os.path.join(dirpath, name)
                    for cls, n in classes_of(path).items():
                        counts[f"{path}:{cls}"] = n
    if "--list" in sys.argv:
        for key, n in sorted(counts.items(), key=lambda kv: -kv[1]):
            print(f"{n:4} {key}")
        return 0
    pending = {key: int(most) for key, _, most in (line.rpartition(" ") for line in pending_lines(PENDING))}
    faults = []
    for key, n in sorted(counts.items()):
        if key in pending:
            if n > pending[key]:
                faults.append(f"{key} has {n} members, more than the {pending[key]} it had when listed")
            elif n <= MOST_MEMBERS:
                faults.append(f"{key} has {n} members now: take its line out of {PENDING}")
        elif n > MOST_MEMBERS:
            faults.append(f"{key} has {n} members, more than {MOST_MEMBERS}: split it")
    for key in sorted(set(pending) - set(counts)):
        faults.append(f"{PENDING}: '{key}' is gone: take the line out")
    return report("class size", faults, "scripts/check-class-size.py",
                  f"no class over {MOST_MEMBERS} members ({len(pending)} pending)")


if __name__ == "__main__":
    sys.exit(main())
