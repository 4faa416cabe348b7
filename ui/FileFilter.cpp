/*
 * Splits a "desc|pattern|" string into entries and rejects the whole string at the first bad pair.
 */
#include "ui/FileFilter.h"

namespace ui {

QString FilterEntry::QtFilter() const {
    return description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

std::optional<std::vector<FilterEntry>> ParseFilter(const QString& pairs) {
    if (pairs.isEmpty() || !pairs.endsWith(QLatin1Char('|'))) return std::nullopt;
    QStringList pieces = pairs.split(QLatin1Char('|'));
    // "Text|*.txt|" splits into "Text", "*.txt" and an empty piece; without the last, two pieces
    // make one pair.
    pieces.removeLast();  // after the final "|"
    if (pieces.size() % 2 != 0) return std::nullopt;

    std::vector<FilterEntry> entries;
    for (qsizetype i = 0; i < pieces.size(); i += 2) {
        FilterEntry entry;
        entry.description = pieces[i];
        for (const QString& raw : pieces[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString pattern = raw.trimmed();
            if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*")) {
                entry.patterns << QStringLiteral("*");
            } else if (pattern.compare(QLatin1String("*.exe"), Qt::CaseInsensitive) == 0) {
                // The name pattern widens to "*" because a file's permission, not its name,
                // decides here; the flag carries that to the dialog.
                entry.executables = true;
                entry.patterns << QStringLiteral("*");
            } else {
                entry.patterns << pattern;
            }
        }
        if (entry.description.isEmpty() || entry.patterns.isEmpty()) return std::nullopt;
        // "*.*;*.exe" yields "*" twice; one is kept.
        entry.patterns.removeDuplicates();
        entries.push_back(entry);
    }
    return entries;
}

}  // namespace ui
