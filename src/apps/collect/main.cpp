// korvex-collect: the collection without a window, and the gateway search.
#include "core/collect/HeadlessCollector.h"
#include "core/collect/InstanceLock.h"
#include "core/common/AppPaths.h"
#include "core/common/Errors.h"
#include "core/link/connection/Discovery.h"
#include "core/publish/Publishing.h"
#include <QCoreApplication>
#include <QTextStream>

using namespace korvex;

namespace {

const char* Usage = "usage: korvex-collect [--home DIR] [--gateway ID] [--once]\n"
                    "       korvex-collect [--home DIR] discover [--id ID]\n";

struct Command {
    bool discover = false;
    bool once = false;
    QString id;
};

std::optional<Command> ParseCommand(QStringList args, QString* error)
{
    Command command;
    if (!args.isEmpty() && args.first() == u"discover") {
        command.discover = true;
        args.removeFirst();
    }
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        const bool wantsId = arg == (command.discover ? u"--id" : u"--gateway");
        if (wantsId && !args.isEmpty()) {
            command.id = args.takeFirst();
        } else if (arg == u"--once" && !command.discover) {
            command.once = true;
        } else {
            *error = QStringLiteral("unexpected argument: ") + arg;
            return std::nullopt;
        }
    }
    return command;
}

int Discover(QCoreApplication& app, const QString& id, QTextStream& out)
{
    GatewayDiscovery discovery;
    int listed = 0;
    QObject::connect(&discovery, &GatewayDiscovery::gatewayListed, &app, [&out, &listed](const TIPInfo& g) {
        out << g.GatewayID << "  " << g.IP << "  " << g.MAC << "  " << g.Host << Qt::endl;
        ++listed;
    });
    QObject::connect(&discovery, &GatewayDiscovery::searchFinished, &app, &QCoreApplication::quit);
    discovery.Search(id);
    app.exec();
    if (listed == 0)
        out << "no gateway answered" << Qt::endl;
    return listed > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QStringList args;
    try {
        args = ApplyHomeOption(app.arguments().mid(1));
    } catch (const SettingsError& e) {
        err << "korvex-collect: " << e.message() << Qt::endl;
        return 2;
    }
    QString error;
    const std::optional<Command> command = ParseCommand(args, &error);
    if (!command) {
        err << "korvex-collect: " << error << Qt::endl << Usage;
        return 2;
    }

    SingleInstanceLock lock;
    if (!lock.tryLock()) {
        err << "korvex-collect: another Korvex program is using " << AppDirectory() << Qt::endl;
        return 3;
    }
    if (command->discover)
        return Discover(app, command->id, out);

    HeadlessCollector collector(out, err);
    AttachPublishing(collector.engine());
    QObject::connect(&collector, &HeadlessCollector::finished, &app, &QCoreApplication::exit);
    if (!collector.start(command->id, command->once))
        return 1;
    return app.exec();
}
