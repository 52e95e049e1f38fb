#pragma once
// Test certificates made with openssl, for the TLS peers of the tests (the MQTT broker,
// the time-series engines). Failures come back as texts, so that the benchmarks use
// them too.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace korvex::test {

// Runs a program to its end; false, with what it said, when it fails.
inline bool RunTool(const QString& program, const QStringList& arguments, QString* error)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    const bool ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok)
        *error = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll());
    return ok;
}

// A certificate authority, a broker certificate for 127.0.0.1 signed by it, and a
// second authority that signed nothing of the broker's. With the same key, two more
// broker certificates of that authority: one that expired, one made out to another name.
struct TestCertificates {
    QString ca, caKey, server, serverKey, otherCa, expired, elsewhere;

    explicit TestCertificates(const QString& folder)
        : ca(folder + QStringLiteral("/ca.pem")), caKey(folder + QStringLiteral("/ca.key")),
          server(folder + QStringLiteral("/server.pem")), serverKey(folder + QStringLiteral("/server.key")),
          otherCa(folder + QStringLiteral("/other-ca.pem")), expired(folder + QStringLiteral("/expired.pem")),
          elsewhere(folder + QStringLiteral("/elsewhere.pem"))
    {
        const auto openssl = [this](const QStringList& arguments) {
            return RunTool(QStringLiteral(KORVEX_OPENSSL), arguments, &error);
        };
        const QStringList ecKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                                QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        const QStringList twoDays{QStringLiteral("-days"), QStringLiteral("2")};
        const auto authority = [&](const QString& cert, const QString& key, const QString& name) {
            return openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey + twoDays
                           + QStringList{QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
                                         QStringLiteral("-subj"), QStringLiteral("/CN=") + name,
                                         QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                         QStringLiteral("-addext"),
                                         QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
        };
        const QString request = folder + QStringLiteral("/server.csr");
        const auto extensions = [&](const char* name, const QByteArray& altName) {
            const QString path = folder + QStringLiteral("/") + QString::fromLatin1(name) + QStringLiteral(".ext");
            QFile ext(path);
            const QByteArray lines =
                "subjectAltName=" + altName + "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n";
            made = made && ext.open(QIODevice::WriteOnly) && ext.write(lines) == lines.size();
            return path;
        };
        // Signed by the authority for so many days; -1 has expired.
        const auto signedCertificate = [&](const QString& cert, const QString& extensionFile, const char* days) {
            return openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request,
                            QStringLiteral("-CA"), ca, QStringLiteral("-CAkey"), caKey,
                            QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), cert, QStringLiteral("-extfile"),
                            extensionFile, QStringLiteral("-days"), QString::fromLatin1(days)});
        };
        made = true;
        const QString here = extensions("server", "IP:127.0.0.1");
        const QString there = extensions("elsewhere", "DNS:elsewhere.test");
        made = made && authority(ca, caKey, QStringLiteral("Korvex test authority"))
               && authority(otherCa, folder + QStringLiteral("/other-ca.key"), QStringLiteral("Another authority"))
               && openssl(QStringList{QStringLiteral("req")} + ecKey
                          + QStringList{QStringLiteral("-keyout"), serverKey, QStringLiteral("-out"), request,
                                        QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")})
               && signedCertificate(server, here, "2") && signedCertificate(expired, here, "-1")
               && signedCertificate(elsewhere, there, "2");
    }
    bool made = false;
    QString error;
};

} // namespace korvex::test
