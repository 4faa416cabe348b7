#pragma once
// A desktop session ends a program with SIGTERM (or SIGHUP when its terminal
// goes): instead of dying on the spot, the program closes its main window as
// if the user had, so that the closing steps run and the replies are saved.
class QWidget;

namespace ui {

// Installs the handlers for SIGTERM, SIGHUP and SIGINT once; the first such
// signal then closes `window` as soon as no modal dialog is running (a box
// waiting for an answer keeps it open); a second one ends the program at once.
void CloseOnTerminationSignals(QWidget* window);

}  // namespace ui
