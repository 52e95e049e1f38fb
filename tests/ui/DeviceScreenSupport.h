#pragma once
// A device screen alone on a recording link: the frames it sends, where it opened the
// link, and replies handed to it as the link's dispatch hands them.
#include "SettingsScreenSupport.h"
#include "core/link/ReplyTable.h"
#include "core/link/connection/GatewayLink.h"
#include "ui/screen/DeviceForm.h"
#include <QLabel>
#include <QPointer>
#include <ostream>

// Texts in failure messages as texts (found by argument-dependent lookup on Qt's types).
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{' << texts.join(QStringLiteral(" | ")).toStdString() << '}';
}

namespace korvex::test {

class RecordingLink : public GatewayLink {
public:
    bool SendFrame(const QString& frame) override
    {
        frames << frame;
        if (!sends)
            return false;
        if (connected)
            written(frame);
        else
            waiting << frame;
        return true;
    }
    bool OpenSocket(const QString& host, quint16 port) override
    {
        opened << host + u':' + QString::number(port);
        peer = opened.last();
        return true;
    }
    bool ConnectGateway() override
    {
        ++connects;
        return reachable;
    }
    bool targetsGateway(const QString&) const override { return targets; }
    bool IsConnected() const override { return connected; }
    QString PeerText() const override { return peer; }
    void whenDown(QObject* context, std::function<void()> down) override { m_down.append({context, down}); }
    void whenUp(QObject* context, std::function<void()> up) override { m_up.append({context, up}); }
    void whenWritten(QObject* context, std::function<void(const QString&)> done) override
    {
        m_written.append({context, done});
    }
    // The connection failed or ended.
    void goDown()
    {
        connected = false;
        for (const auto& [context, down] : std::as_const(m_down))
            if (context)
                down();
    }
    // The connection is made: the frames that waited for it go out.
    void comeUp()
    {
        connected = true;
        for (const QString& frame : std::exchange(waiting, {}))
            written(frame);
        for (const auto& [context, up] : std::as_const(m_up))
            if (context)
                up();
    }

    QStringList frames;
    QStringList opened;
    QStringList waiting; // sent while not connected
    QString peer = QStringLiteral("127.0.0.1:1024");
    int connects = 0;
    bool sends = true;     // what SendFrame answers
    bool targets = true;   // whether the link reaches the selected gateway
    bool reachable = true; // whether ConnectGateway finds an address
    bool connected = true; // whether a frame sent now is written at once

private:
    void written(const QString& frame)
    {
        for (const auto& [context, done] : std::as_const(m_written))
            if (context)
                done(frame);
    }

    QList<std::pair<QPointer<QObject>, std::function<void()>>> m_down;
    QList<std::pair<QPointer<QObject>, std::function<void()>>> m_up;
    QList<std::pair<QPointer<QObject>, std::function<void(const QString&)>>> m_written;
};

// The frame of items without values, as an upload sends them.
inline QString RequestFrame(const QStringList& keys)
{
    TArrayProtocolData items;
    for (const QString& key : keys)
        items.append({key, {}});
    return BuildFrame(items);
}

class DeviceScreenTest : public SettingsScreenTest {
protected:
    static constexpr int ShortTimeoutMs = 150;

    // A gateway of Network.ini, selected.
    void selectGateway(const QString& id, int meters)
    {
        ConfigureGateway(id, TestAddress(1), meters);
        SelectGateway(QStringLiteral("MAC-00-11-22-33-44-") + id.right(2), id);
    }
    template <typename T>
    T* openDevice()
    {
        return open(new T(context, gateway));
    }
    // One reply item as the link hands it to the active screen.
    bool reply(const QString& key, const QStringList& values = {}) const
    {
        const std::optional<ClassifiedReply> classified = ClassifyReply({key, values});
        EXPECT_TRUE(classified) << key.toStdString();
        return classified && current->handleMessage(classified->message);
    }
    void ack(int times = 1) const
    {
        for (int i = 0; i < times; ++i)
            reply(QStringLiteral("ACK"));
    }
    DeviceForm* device() const { return qobject_cast<DeviceForm*>(current); }
    // Waits for the next message, for a reply timeout to end.
    bool messageShown() const
    {
        return QTest::qWaitFor([this] { return !messages.shown.isEmpty(); }, 5000);
    }
    // The exception log once the replies that nobody waited for are written to it (one
    // line for those of one frame, once the event loop runs).
    QString logged()
    {
        QCoreApplication::processEvents();
        return home.takeExceptionLog();
    }
    // What the status line beside the buttons says; empty while it is hidden.
    QString statusLine() const
    {
        const auto* line = current->findChild<QLabel*>(QStringLiteral("lblStatusLine"));
        EXPECT_NE(line, nullptr);
        return line && line->isVisible() ? line->text() : QString();
    }

    RecordingLink gateway;
};

} // namespace korvex::test
