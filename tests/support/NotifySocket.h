#pragma once
// The socket a service manager names in NOTIFY_SOCKET, for the tests of sd_notify.
#include <QFile>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace korvex::test {

// The socket a service manager names in NOTIFY_SOCKET, and what it heard.
class NotifySocket {
public:
    explicit NotifySocket(const QString& path) : m_path(path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        EXPECT_LT(size_t(name.size()), sizeof(address.sun_path));
        std::copy(name.begin(), name.end(), address.sun_path);
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    }
    ~NotifySocket()
    {
        ::close(m_fd);
        ::unlink(QFile::encodeName(m_path).constData());
    }
    // Every message so far, in order.
    QStringList messages()
    {
        char buffer[4096];
        for (ssize_t n; (n = ::recv(m_fd, buffer, sizeof(buffer), 0)) > 0;)
            m_messages << QString::fromUtf8(buffer, n);
        return m_messages;
    }
    int count(const QString& message) { return int(messages().count(message)); }

private:
    QString m_path;
    int m_fd = -1;
    QStringList m_messages;
};

} // namespace korvex::test
