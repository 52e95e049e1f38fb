#pragma once
// A device screen alone on a recording link: the frames it sends, where it opened the
// link, and replies handed to it as the link's dispatch hands them.
#include "SettingsScreenSupport.h"
#include "core/link/ReplyTable.h"
#include "core/link/connection/GatewayLink.h"
#include "ui/kit/DeviceForm.h"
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
        return sends;
    }
    bool OpenSocket(const QString& host, quint16 port) override
    {
        opened << host + u':' + QString::number(port);
        return true;
    }
    bool ConnectGateway() override
    {
        ++connects;
        return reachable;
    }
    bool TargetsGateway(const QString&) const override { return targets; }
    void whenDown(QObject* context, std::function<void()> down) override { m_down.append({context, down}); }
    // The connection failed or ended.
    void goDown()
    {
        for (const auto& [context, down] : std::as_const(m_down))
            if (context)
                down();
    }

    QStringList frames;
    QStringList opened;
    int connects = 0;
    bool sends = true;     // what SendFrame answers
    bool targets = true;   // whether the link reaches the selected gateway
    bool reachable = true; // whether ConnectGateway finds an address

private:
    QList<std::pair<QPointer<QObject>, std::function<void()>>> m_down;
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

    RecordingLink gateway;
};

} // namespace korvex::test
