#include "ui/shell/SingleWindow.h"
#include "core/common/AppPaths.h"
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <cstdio>

namespace korvex {

namespace {

const QByteArray kRaise = QByteArrayLiteral("raise\n");
const QByteArray kRaised = QByteArrayLiteral("raised\n");

} // namespace

QString SingleWindow::socketPath()
{
    // The folder's path may be longer than a socket's name can be, so it is hashed;
    // the runtime folder belongs to the user alone.
    const QString folder = QFileInfo(AppDirectory()).canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/korvex-window-")
           + QString::fromLatin1(hash) + QStringLiteral(".socket");
}

bool SingleWindow::take()
{
    if (!m_lock.tryLock())
        return false;
    // Holding the lock, any socket left at the path is a dead window's.
    const QString path = socketPath();
    QLocalServer::removeServer(path);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server.listen(path))
        connect(&m_server, &QLocalServer::newConnection, this, &SingleWindow::answer);
    else
        std::fprintf(stderr, "korvex: a second start cannot bring this window forward: %s (%s)\n",
                     qPrintable(m_server.errorString()), qPrintable(path));
    return true;
}

void SingleWindow::answer()
{
    while (QLocalSocket* caller = m_server.nextPendingConnection()) {
        connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
        connect(caller, &QLocalSocket::readyRead, this, [this, caller] {
            // One short request; anything else is not ours and is dropped.
            if (caller->bytesAvailable() < kRaise.size())
                return;
            if (caller->read(kRaise.size()) == kRaise) {
                emit raiseRequested();
                caller->write(kRaised);
                caller->flush();
            }
            caller->disconnectFromServer();
        });
    }
}

bool SingleWindow::callOpenWindow(std::chrono::milliseconds wait)
{
    const QString path = socketPath();
    const QDeadlineTimer deadline(wait);
    // A window that has just taken the lock may not listen yet.
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (socket.waitForConnected(int(std::max<qint64>(deadline.remainingTime(), 1)))) {
            socket.write(kRaise);
            QByteArray reply;
            while (!reply.endsWith('\n') && socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
                reply += socket.readAll();
            return reply == kRaised;
        }
        QThread::msleep(100);
    }
    return false;
}

} // namespace korvex
