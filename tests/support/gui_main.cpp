#include <QLocale>
#include <gtest/gtest.h>

#include "shell/kontorixapplication.h"
#include "support/testenv.h"

int main(int argc, char** argv)
{
    kx::test::fixTestEnvironment();
    // Test discovery runs the binary at build time, without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The desktop program's application, so that its event handling is
    // what the windows are tested under.
    kx::gui::KontorixApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
