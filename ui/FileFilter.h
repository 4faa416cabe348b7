#pragma once
// The filter string of the program's file dialogs, as the numbered strings
// hold it ("desc|pattern|desc|pattern|"), turned into what Qt's file dialog
// takes. On this platform "*.*" matches
// every file and "*.exe" every executable file, whatever its name.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace ui {

struct FilterEntry {
    QString description;
    QStringList patterns;     // for Qt's name filter
    bool executables = false;  // only files the user may run

    // "desc (patterns)"; the file dialog hides the part in parentheses.
    QString QtFilter() const;
};

// Nullopt for a string that is not a list of pairs each followed by "|".
std::optional<std::vector<FilterEntry>> ParseFilter(const QString& pairs);

}  // namespace ui
