// The main of every benchmark program: Qt's SQL drivers need an application
// object, and the shared data goes before it does.
#include "teardown.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::teardown();
    return 0;
}
