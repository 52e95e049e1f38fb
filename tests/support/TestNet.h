#pragma once
// Loopback addresses and ports that belong to this test process alone, so that two
// runs of the suite and a demo share one machine without meeting. The process id
// picks a /24 of its own in 127.100.0.0 - 127.227.255.255 (pids are unique while their
// processes live); the demo and the screenshot scripts use 127.77.0.0/16.
#include <QHostAddress>
#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <unistd.h>

namespace korvex::test {

// 127.A.B.host, where A.B comes from the process id; host is 1 to 254.
inline QString TestAddress(int host)
{
    const auto pid = static_cast<quint32>(::getpid()) % (128u * 256u);
    return QStringLiteral("127.%1.%2.%3").arg(100 + pid / 256).arg(pid % 256).arg(host);
}

// A UDP port that nothing on the loopback broadcast address holds now, a new one on
// each call. It is drawn below the kernel's ephemeral range (32768 and up), so no
// socket bound to port 0, in this run or another, can be given it between this call
// and the bind of whoever it is for; a draw another run holds fails the probe.
inline quint16 TestPort()
{
    static QSet<quint16> given;
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto port = static_cast<quint16>(QRandomGenerator::system()->bounded(20000, 32768));
        if (given.contains(port))
            continue;
        QUdpSocket probe;
        if (!probe.bind(QHostAddress(QStringLiteral("127.255.255.255")), port))
            continue;
        given.insert(port);
        return port;
    }
    ADD_FAILURE() << "no free loopback port";
    return 0;
}

} // namespace korvex::test
