// Runs the widget tests offscreen, with settings kept away from the real user's.
#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Test mode moves every standard location, the settings' folder among them, under
    // ~/.qttest; the settings tests point the store at a temporary folder as well.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
