#pragma once
// A desktop session ends a program with SIGTERM (or SIGHUP when its terminal
// goes): instead of dying on the spot, the program keeps the user's work,
// then closes its main window as if the user had, so that the closing steps
// run and the replies are saved; and it ends within a few seconds whatever
// it was doing, a box waiting for an answer included.
#include <functional>

class QWidget;

namespace ui {

// How long the closing may take once such a signal came; then the program
// ends on the spot (its work was kept first).
inline constexpr int kTerminationGraceMs = 5000;

// Installs the handlers for SIGTERM, SIGHUP and SIGINT once. The first such
// signal runs `keepWork` (which writes what must not be lost, at once and
// without asking), ends every modal dialog as it comes up, and closes
// `window`; a program still running kTerminationGraceMs later exits with
// status 128 + the signal. A second signal ends the program at once.
void CloseOnTerminationSignals(QWidget* window, std::function<void()> keepWork = {});

}  // namespace ui
