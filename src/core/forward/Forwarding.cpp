#include "core/forward/Forwarding.h"
#include "core/collect/CollectionEngine.h"
#include "core/common/Logging.h"
#include "core/common/MessageService.h"
#include "core/forward/Forwarder.h"
#include <QTimer>

namespace korvex {

namespace {

void Tell(QObject& context, const QString& text)
{
    WriteExceptionLog(text);
    QTimer::singleShot(0, &context, [text] { ShowMessage(text); });
}

} // namespace

Forwarder* AttachForwarding(CollectionEngine& engine)
{
    const ForwardSettings settings = ReadForwardSettings();
    if (!settings.Problem.isEmpty())
        Tell(engine, settings.Enabled ? QStringLiteral("Forwarding sends nothing: %1; the rows wait in the outbox "
                                                       "for %2 days")
                                            .arg(settings.Problem)
                                            .arg(settings.OutboxDays)
                                      : QStringLiteral("Forwarding is off: ") + settings.Problem);
    if (!settings.Enabled)
        return nullptr;
    try {
        return new Forwarder(settings, Outbox::DefaultPath(), &engine);
    } catch (const std::exception& e) {
        Tell(engine, QStringLiteral("Forwarding is off: ") + QString::fromUtf8(e.what()));
        return nullptr;
    }
}

QString ForwardingCannotStart()
{
    const ForwardSettings settings = ReadForwardSettings();
    if (!settings.Problem.isEmpty() || !settings.Enabled)
        return settings.Problem; // with Enabled off, only one that nobody can read
    try {
        Outbox outbox(Outbox::DefaultPath());
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

} // namespace korvex
