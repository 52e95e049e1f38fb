#pragma once
// An HTTP server on a loopback address of the test's own, on a thread of its own: it
// answers each request as the test's function says and keeps what it was sent. For
// what no real engine does on demand (a proxy's 413, a TLS port's 400), and for a
// proxy that must never be asked.
#include "TestNet.h"
#include <QByteArray>
#include <QList>
#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace korvex::test {

class StandInEngine {
public:
    struct Answer {
        int status = 204;
        QByteArray body;
        bool endless = false; // a body that never ends: the body given again and again
    };
    // Called on the server's thread with the request's body.
    using Judge = std::function<Answer(const QByteArray& body)>;

    explicit StandInEngine(Judge judge, const QString& address = TestAddress(1)) : m_judge(std::move(judge))
    {
        m_address = address;
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        ::inet_pton(AF_INET, address.toLatin1().constData(), &at.sin_addr);
        socklen_t size = sizeof at;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&at), size) != 0 || ::listen(m_listener, 4) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
            ADD_FAILURE() << "the stand-in engine cannot listen on " << address.toStdString();
            return;
        }
        m_port = ntohs(at.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~StandInEngine()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listener);
    }
    StandInEngine(const StandInEngine&) = delete;
    StandInEngine& operator=(const StandInEngine&) = delete;

    QString writeUrl() const { return QStringLiteral("http://%1:%2/write").arg(m_address).arg(m_port); }
    QString peer() const { return QStringLiteral("%1:%2").arg(m_address).arg(m_port); }
    // The bodies of the requests answered, in order.
    QList<QByteArray> bodies() const
    {
        const std::lock_guard lock(m_mutex);
        return m_bodies;
    }
    // Whatever came in, requests or not.
    int connections() const { return m_connections; }

private:
    bool readable(int fd) const
    {
        pollfd p{fd, POLLIN, 0};
        while (!m_stop) {
            if (::poll(&p, 1, 50) > 0)
                return true;
        }
        return false;
    }
    void serve()
    {
        while (readable(m_listener)) {
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            ++m_connections;
            QByteArray in;
            while (answerOne(fd, in)) {
            }
            ::close(fd);
        }
    }
    // One request of the connection; false once it is closed.
    bool answerOne(int fd, QByteArray& in)
    {
        qsizetype headerEnd = -1;
        qsizetype length = 0;
        for (;;) {
            if (headerEnd < 0 && (headerEnd = in.indexOf("\r\n\r\n")) >= 0) {
                for (const QByteArray& line : in.left(headerEnd).split('\n'))
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
            }
            if (headerEnd >= 0 && in.size() >= headerEnd + 4 + length)
                break;
            char buffer[65536];
            if (!readable(fd))
                return false;
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                return false;
            in.append(buffer, got);
        }
        const QByteArray body = in.mid(headerEnd + 4, length);
        in.remove(0, headerEnd + 4 + length);
        const Answer answer = m_judge(body);
        {
            const std::lock_guard lock(m_mutex);
            m_bodies.append(body);
        }
        const QByteArray size = answer.endless ? QByteArray("1000000000000") : QByteArray::number(answer.body.size());
        const QByteArray out =
            "HTTP/1.1 " + QByteArray::number(answer.status) + " Stand-in\r\nContent-Length: " + size + "\r\n\r\n";
        if (!sendAll(fd, out))
            return false;
        while (answer.endless && !m_stop && sendAll(fd, answer.body)) {
        }
        return !answer.endless && sendAll(fd, answer.body);
    }
    bool sendAll(int fd, const QByteArray& bytes) const
    {
        for (qsizetype at = 0; at < bytes.size();) {
            pollfd p{fd, POLLOUT, 0};
            if (m_stop || ::poll(&p, 1, 50) < 0)
                return false;
            if (!(p.revents & POLLOUT))
                continue;
            const ssize_t put = ::send(fd, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
            if (put <= 0)
                return false;
            at += put;
        }
        return true;
    }

    Judge m_judge;
    QString m_address;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic_bool m_stop = false;
    std::atomic_int m_connections = 0;
    mutable std::mutex m_mutex;
    QList<QByteArray> m_bodies;
    std::thread m_thread;
};

} // namespace korvex::test
