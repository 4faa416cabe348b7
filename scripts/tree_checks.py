"""What the checks of the tree share (scripts/check-class-size.py,
check-names.py, check-texts.py): the product folders, the lists of what is
still pending, and the report."""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def product_folders():
    """The product folders, lowest layer first, as scripts/check-layers.py orders them."""
    found = importlib.util.spec_from_file_location("check_layers", os.path.join(HERE, "check-layers.py"))
    layers = importlib.util.module_from_spec(found)
    found.loader.exec_module(layers)
    return [name for layer in layers.LAYERS for name in layer]


def pending_lines(path):
    """The lines of a pending list, without comments and blank lines; none when it is missing."""
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


def report(label, faults, script, passed):
    """Prints each fault (or the `passed` line) and gives the exit status."""
    for fault in faults:
        print(f"{label}:", fault, file=sys.stderr)
    if faults:
        print(f"{len(faults)} fault(s) ({script})", file=sys.stderr)
        return 1
    print(f"{label}: {passed}")
    return 0
