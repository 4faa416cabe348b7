#!/usr/bin/env python3
"""What scripts/check-texts.py counts as a shown text that bypasses ui::Text."""
import importlib.util
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))  # the checks' shared module
found = importlib.util.spec_from_file_location("check_texts", os.path.join(HERE, "..", "..", "scripts", "check-texts.py"))
check = importlib.util.module_from_spec(found)
found.loader.exec_module(check)

SOURCE = r'''
    setWindowTitle(QStringLiteral("Boards"));
    auto* add = new QPushButton(QStringLiteral("&Add"), this);
    box->addItems({QString::fromLatin1("TLS required")});
    ui::MessageBox(this, text, QStringLiteral("Invalid Board"), ui::Icon::Exclamation, ui::Buttons::Ok);
    setWindowTitle(ui::Text("Boards"));
    auto* ok = new QPushButton(ui::Text("&OK"), this);
    setWindowTitle(QStringLiteral("%1 - %2").arg(a, b));
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    const QString path = dir.filePath(QStringLiteral("message.txt"));
    label->setText(resources::LoadString(kCaption));  // QLabel(QStringLiteral("in a comment"))
'''


class TextsTest(unittest.TestCase):
    def test_bare_literals_in_shown_calls_are_found_and_nothing_else(self):
        with tempfile.NamedTemporaryFile("w", suffix=".cpp", delete=False) as f:
            f.write(SOURCE)
        try:
            lines = [fault.split(":")[1] for fault in check.faults_in(f.name)]
        finally:
            os.unlink(f.name)
        self.assertEqual(lines, ["2", "3", "4", "5"])


if __name__ == "__main__":
    sys.exit(unittest.main())
