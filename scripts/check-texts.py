#!/usr/bin/env python3
"""Checks that the windows' texts have one way in: a literal handed to a call
that shows it to the user (a caption, a label, a button, a menu item, a message
box) goes through ui::Text("...") or is a numbered string, never a bare
QStringLiteral, QLatin1String or QString::fromLatin1 of its own.

Looks at the sources of the window folders, one line at a time (a literal on
the line after its call is not seen). scripts/texts-pending.txt lists the files
still to be moved over; the check fails when one of them has no such literal
left, so the list only shrinks. Prints each fault and exits 1 when there is one.
"""
import os
import re
import sys

from tree_checks import pending_lines, report

FOLDERS = ["ui", "compose", "browse", "session", "app"]
HERE = os.path.dirname(os.path.abspath(__file__))
PENDING = os.path.join(HERE, "texts-pending.txt")

SHOWN = (r"setWindowTitle|setText|setTitle|setToolTip|setStatusTip|setWhatsThis|setAccessibleName|setPlaceholderText"
         r"|setLabelText|setHeaderLabels|addMenu|addAction|addButton|addRow|addItem|addItems|MessageBox|MakeButton"
         r"|QLabel|QPushButton|QCheckBox|QRadioButton|QGroupBox|QAction|QToolBar|QMenu|QProgressDialog")
CALL = re.compile(r"\b(" + SHOWN + r")\b\s*[(<{]")
BARE = re.compile(r'\b(QStringLiteral|QLatin1String|QString::fromLatin1|QString::fromUtf8)\(\s*"([^"\\]|\\.)*[A-Za-z]{2}')


def faults_in(path):
    found = []
    with open(path, errors="replace") as f:
        for number, line in enumerate(f, 1):
            code = line.split("//")[0]
            call = CALL.search(code)
            if call and BARE.search(code, call.start()):
                found.append(f"{path}:{number}: a shown text without ui::Text: {line.strip()}")
    return found


def main():
    os.chdir(os.path.normpath(os.path.join(HERE, "..")))
    pending = set(pending_lines(PENDING))
    faults = []
    for folder in FOLDERS:
        for dirpath, _, files in os.walk(folder):
            for name in sorted(files):
                if not name.endswith(".cpp"):
                    continue
                path = os.path.join(dirpath, name)
                found = faults_in(path)
                if path in pending:
                    if not found:
                        faults.append(f"{PENDING}: {path} shows no bare text any more: take the line out")
                else:
                    faults.extend(found)
    for path in sorted(pending):
        if not os.path.exists(path):
            faults.append(f"{PENDING}: {path} is gone: take the line out")
    return report("texts", faults, "scripts/check-texts.py", f"every shown text goes through ui::Text ({len(pending)} pending)")


if __name__ == "__main__":
    sys.exit(main())
