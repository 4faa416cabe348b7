#pragma once
// The program's numbered strings: hints numbered like their commands, and the
// texts of captions, prompts and messages, looked up by number.
#include <QString>

namespace resources {

// The string of that number; an empty string for a number the table lacks.
QString LoadString(int id);
bool HasString(int id);

}  // namespace resources
