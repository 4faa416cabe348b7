#pragma once
// The program's numbered strings: hints numbered like their commands, and the
// texts of captions, prompts and messages, looked up by number.
#include <QList>
#include <QString>

namespace resources {

// The room most places give a string of the table, in characters.
inline constexpr qsizetype kStringLength = 127;

// The string of that number; an empty string for a number the table lacks.
QString LoadString(int id);
// The same, cut to the `length` characters its place has room for.
QString LoadString(int id, qsizetype length);
bool HasString(int id);
// Every number the table holds, ascending.
QList<int> StringIds();

}  // namespace resources
