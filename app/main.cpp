/*
 * Starts Qt, then runs the program and returns its exit code.
 */
#include <QApplication>

#include "app/TQWKApp.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    TQWKApp app;
    return app.Run();
}
