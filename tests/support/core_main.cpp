/*
 * Entry point of the core test binary: it fixes the environment, sets a German locale and runs
 * either the storing child process or the gtest suite.
 */
#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include "support/testenv.h"

#include "support/storingchild.h"

int main(int argc, char** argv)
{
    // Runs before the application object so the fixed variables are in place for it and for every
    // child process started later.
    kx::test::fixTestEnvironment();
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QStringList args = app.arguments();
    // The child switch is checked before gtest sees the arguments; everything after the switch
    // goes to the child unchanged.
    if (args.size() > 1 && args.at(1) == QLatin1String(kx::test::kStoringChildSwitch))
        return kx::test::runStoringChild(args.mid(2));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
