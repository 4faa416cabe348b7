// Entry point of the widget tests: one QApplication for the whole program,
// on the platform that ctest sets (offscreen unless configured otherwise).
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
