/*
 * Runs the simulated gateway as a console program: options become a Gateway and a SimServer, and
 * the event loop then serves until a stop signal. Each failure before the loop goes to standard
 * error and gives a nonzero exit code or the wrong-usage code.
 */
#include "SimCalendar.h"
#include "SimOptions.h"
#include "SimServer.h"
#include "core/process/ExitCodes.h"
#include "core/process/StopSignals.h"
#include <QCoreApplication>
#include <QTextStream>

using namespace korvex;
using namespace korvex::sim;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    StopSignals stopSignals;
    if (!stopSignals.isWatching()) {
        err << "korvex-gateway-sim: cannot set up signal handling" << Qt::endl;
        return ExitFailure;
    }
    // Leaving through the event loop lets main return normally, so the server and gateway are
    // destroyed in order.
    QObject::connect(&stopSignals, &StopSignals::received, &app, &QCoreApplication::quit);

    QString error;
    const std::optional<SimOptions> options = ParseOptions(app.arguments(), &error);
    if (!options) {
        err << "korvex-gateway-sim: " << error << " (korvex-gateway-sim --help lists the options)" << Qt::endl;
        return ExitWrongUsage;
    }
    if (options->help) {
        out << options->helpText;
        return ExitDone;
    }

    Gateway gateway(options->gateway);
    gateway.faults() = options->faults;
    // The server keeps a reference to the gateway, so the gateway is declared first and outlives
    // it.
    SimServer server(gateway, options->address, options->port, options->discoveryPort);
    if (!options->quiet)
        server.setLog([&out](const QString& line) { out << line << Qt::endl; });
    if (!server.start(&error)) {
        err << "korvex-gateway-sim: " << error << Qt::endl;
        return ExitFailure;
    }

    if (!options->quiet)
        out << "gateway " << options->gateway.deviceId << " on " << options->address.toString() << ':' << options->port
            << ", discovery on port " << options->discoveryPort << ", " << options->gateway.meters << " meters, start "
            << TimeText(options->gateway.start) << Qt::endl;
    return app.exec();
}
