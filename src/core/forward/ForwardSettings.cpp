#include "core/forward/ForwardSettings.h"
#include "core/common/SettingChecks.h"
#include "core/common/SettingKeys.h"
#include <QHostAddress>
#include <QUrl>

namespace korvex {

namespace {

using Key = Setting<QString>;

int OutboxDays()
{
    const Key key = settings::ForwardOutboxDays();
    const QString text = TrimmedSetting(key);
    bool ok = false;
    const int days = text.toInt(&ok);
    if (!ok || days < 1 || days > 3650)
        throw BadSetting(QStringLiteral("%1 \"%2\" is not a number of days (1 to 3650)").arg(SettingName(key), text));
    return days;
}

bool IsLoopback(const QString& host)
{
    return host.compare(QLatin1StringView("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

// An address as a message may show it: a user or password stays out, also where no
// host can be read from it (all up to its last '@').
QString ShownUrl(const QUrl& url, const QString& text)
{
    if (url.isValid() && !url.host().isEmpty())
        return url.toString(QUrl::RemoveUserInfo);
    const qsizetype at = text.lastIndexOf(u'@');
    if (at < 0)
        return text;
    const qsizetype scheme = text.indexOf(QLatin1StringView("://"));
    const qsizetype from = scheme >= 0 && scheme < at ? scheme + 3 : 0;
    return text.left(from) + u'…' + text.mid(at);
}

QString QueryItem(const char* name, const QString& value)
{
    return QLatin1StringView(name) + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
}

ForwardEndpoint Endpoint(const QString& token)
{
    const Key urlKey = settings::ForwardUrl();
    const QString text = TrimmedSetting(urlKey);
    if (text.isEmpty())
        throw BadSetting(QStringLiteral("%1 is empty: it names the engine's write endpoint, such as "
                                        "http://127.0.0.1:8428/write")
                             .arg(SettingName(urlKey)));
    QUrl url(text, QUrl::StrictMode);
    const QString shown = ShownUrl(url, text);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty() || url.hasFragment())
        throw BadSetting(
            QStringLiteral("%1 \"%2\" is not an http:// or https:// address").arg(SettingName(urlKey), shown));
    if (!url.userInfo().isEmpty())
        throw BadSetting(QStringLiteral("%1 \"%2\" carries a user or password: %3 holds them, sealed")
                             .arg(SettingName(urlKey), shown, SettingName(settings::ForwardToken())));
    if (url.hasQuery())
        throw BadSetting(
            QStringLiteral("%1 \"%2\" carries a query: the database, org and bucket have keys of their own")
                .arg(SettingName(urlKey), shown));
    const QString path = url.path();
    const bool v2 = path.endsWith(QLatin1StringView("/api/v2/write"));
    if (!v2 && !path.endsWith(QLatin1StringView("/write")))
        throw BadSetting(QStringLiteral("%1 \"%2\" is not a write endpoint: it ends in /write (InfluxDB 1.x, "
                                        "VictoriaMetrics) or /api/v2/write (InfluxDB 2.x, 3.x)")
                             .arg(SettingName(urlKey), shown));

    const QString database = TrimmedSetting(settings::ForwardDatabase());
    const QString org = TrimmedSetting(settings::ForwardOrg());
    const QString bucket = TrimmedSetting(settings::ForwardBucket());
    QStringList query;
    if (v2) {
        if (!database.isEmpty())
            throw BadSetting(QStringLiteral("%1 is set, but /api/v2/write takes %2 and %3")
                                 .arg(SettingName(settings::ForwardDatabase()), SettingName(settings::ForwardOrg()),
                                      SettingName(settings::ForwardBucket())));
        if (bucket.isEmpty())
            throw BadSetting(QStringLiteral("%1 is empty: /api/v2/write needs the bucket to write to")
                                 .arg(SettingName(settings::ForwardBucket())));
        if (!org.isEmpty())
            query << QueryItem("org", org);
        query << QueryItem("bucket", bucket);
    } else {
        for (const Key& key : {settings::ForwardOrg(), settings::ForwardBucket()}) {
            if (!TrimmedSetting(key).isEmpty())
                throw BadSetting(
                    QStringLiteral("%1 is set, but only an /api/v2/write endpoint takes it").arg(SettingName(key)));
        }
        if (!database.isEmpty())
            query << QueryItem("db", database);
    }
    query << QStringLiteral("precision=s");
    url.setQuery(query.join(u'&'), QUrl::StrictMode);

    ForwardEndpoint e;
    e.Tls = scheme == u"https";
    e.Local = IsLoopback(url.host());
    if (!token.isEmpty() && !e.Tls && !e.Local)
        throw BadSetting(QStringLiteral("%1 would go to %2 in the clear: use https")
                             .arg(SettingName(settings::ForwardToken()), shown));
    e.WriteUrl = url.toString(QUrl::FullyEncoded);
    const QString host = url.host().contains(u':') ? u'[' + url.host() + u']' : url.host();
    e.Peer = host + u':' + QString::number(url.port(e.Tls ? 443 : 80));
    e.CaFile = e.Tls ? ReadableFileSetting(settings::ForwardCAFile()) : QString();
    e.Token = token;
    e.BasicAuth = token.contains(u':');
    return e;
}

QString Problem(const std::exception& e)
{
    if (const auto* bad = dynamic_cast<const BadSetting*>(&e))
        return bad->message();
    return QStringLiteral("[Forward] cannot be read: ") + QString::fromUtf8(e.what());
}

} // namespace

ForwardSettings ReadForwardSettings()
{
    ForwardSettings s;
    // Sealed also while forwarding is off, so that it never stays in the clear.
    QString token;
    QString tokenProblem;
    try {
        token = SealedSecretSetting(settings::ForwardToken());
    } catch (const std::exception& e) {
        tokenProblem = Problem(e);
    }
    try {
        s.Enabled = FlagSetting(settings::ForwardEnabled());
        if (!s.Enabled)
            return s;
        if (!tokenProblem.isEmpty())
            throw BadSetting(tokenProblem);
        if (std::any_of(token.cbegin(), token.cend(), [](QChar c) { return c.category() == QChar::Other_Control; }))
            throw BadSetting(SettingName(settings::ForwardToken()) + QStringLiteral(" holds a control character"));
        s.OutboxDays = OutboxDays();
        s.Endpoint = Endpoint(token);
    } catch (const std::exception& e) {
        s.Problem = Problem(e);
    }
    return s;
}

} // namespace korvex
