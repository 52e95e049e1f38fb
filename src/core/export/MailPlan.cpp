#include "core/export/MailPlan.h"
#include "core/common/EmailAddress.h"
#include "core/common/MessageTips.h"
#include <QHostAddress>

namespace korvex {

namespace {

constexpr int ImplicitTlsPort = 465;

TMailPlan Refuse(TMailOutcome outcome, const QString& reason)
{
    return TMailPlan{outcome, reason, QString()};
}

} // namespace

bool IsMailHost(const QString& host)
{
    if (host.startsWith(u'[') && host.endsWith(u']')) {
        const QHostAddress address(host.mid(1, host.size() - 2));
        return address.protocol() == QAbstractSocket::IPv6Protocol;
    }
    if (host.isEmpty() || host.size() > 253 || host.startsWith(u'-') || host.startsWith(u'.'))
        return false;
    for (const QChar c : host) {
        const char16_t u = c.unicode();
        const bool ok =
            (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-' || u == u'.';
        if (!ok)
            return false;
    }
    return true;
}

QString MailOutcomeText(TMailOutcome outcome)
{
    switch (outcome) {
    case TMailOutcome::Sent:
        return MessageTips.DataSendSuccess;
    case TMailOutcome::CannotConnect:
        return MessageTips.DataCannotConnectSmtpServer;
    case TMailOutcome::SendFailed:
        return MessageTips.DataSendFailure;
    case TMailOutcome::NoRecipient:
        break;
    }
    return QString();
}

TMailPlan PlanMail(const TMailSettings& settings)
{
    if (settings.Recipient.isEmpty())
        return Refuse(TMailOutcome::NoRecipient, QStringLiteral("the account has no e-mail address"));
    if (!IsValidEmail(settings.Recipient))
        return Refuse(TMailOutcome::SendFailed, QStringLiteral("the account e-mail is not a valid address"));
    if (!IsValidEmail(settings.From))
        return Refuse(TMailOutcome::SendFailed, QStringLiteral("the sender (Email/From) is not a valid address"));
    if (!IsMailHost(settings.Server))
        return Refuse(TMailOutcome::CannotConnect,
                      settings.Server.isEmpty() ? QStringLiteral("no mail server (Email/SMTPServer) is set")
                                                : QStringLiteral("Email/SMTPServer is not a host name or address"));
    bool ok = false;
    const int port = settings.Port.toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return Refuse(TMailOutcome::CannotConnect, QStringLiteral("Email/SMTPPort is not a port number"));
    bool implicitTls = port == ImplicitTlsPort;
    if (!settings.Security.isEmpty()) {
        if (settings.Security.compare(MailImplicitTls, Qt::CaseInsensitive) == 0)
            implicitTls = true;
        else if (settings.Security.compare(MailStartTls, Qt::CaseInsensitive) == 0)
            implicitTls = false;
        else
            return Refuse(TMailOutcome::CannotConnect, QStringLiteral("Email/Security is not STARTTLS or TLS"));
    }
    const QString scheme = implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp");
    return TMailPlan{std::nullopt, QString(),
                     scheme + QStringLiteral("://") + settings.Server + u':' + QString::number(port)};
}

} // namespace korvex
