#include "SimCalendar.h"
#include "SimOptions.h"
#include "SimServer.h"
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

using namespace korvex::sim;

namespace {

int SignalPipe[2] = {-1, -1};

// Only a write is safe in a signal handler; the event loop does the rest.
void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(SignalPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, SignalPipe) != 0) {
        err << "korvex-gateway-sim: cannot set up signal handling" << Qt::endl;
        return 1;
    }
    QSocketNotifier notifier(SignalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    QString error;
    const std::optional<SimOptions> options = ParseOptions(app.arguments(), &error);
    if (!options) {
        err << "korvex-gateway-sim: " << error << Qt::endl;
        return 2;
    }
    if (options->help) {
        out << options->helpText;
        return 0;
    }

    Gateway gateway(options->gateway);
    gateway.faults() = options->faults;
    SimServer server(gateway, options->address, options->port, options->discoveryPort);
    if (!options->quiet)
        server.setLog([&out](const QString& line) { out << line << Qt::endl; });
    if (!server.start(&error)) {
        err << "korvex-gateway-sim: " << error << Qt::endl;
        return 1;
    }

    if (!options->quiet)
        out << "gateway " << options->gateway.deviceId << " on " << options->address.toString() << ':' << options->port
            << ", discovery on port " << options->discoveryPort << ", " << options->gateway.meters << " meters, start "
            << TimeText(options->gateway.start) << Qt::endl;
    const int rc = app.exec();
    ::close(SignalPipe[0]);
    ::close(SignalPipe[1]);
    return rc;
}
