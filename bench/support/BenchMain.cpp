#include "draws/photo/PhoneSignInNetwork.h"
#include "platform/TimeScale.h"

#include <QApplication>
#include <benchmark/benchmark.h>

// One main for every benchmark program: offscreen unless a display is asked for, real time.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    QApplication app(argc, argv);
    TimeScale::setFactor(1.0);
    // The sign-in servers' network side is linked into the benchmarks.
    PhoneSignInServer::useNetwork(&prizedraw_phone_sign_in_listener);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
