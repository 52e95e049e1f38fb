#pragma once
#include "History.h"
#include "SimClock.h"
#include "core/link/Protocol.h"
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvex::sim {

// Misbehaviour on demand, for tests of the receiving side.
struct Faults {
    int splitChunks = 1;      // each reply is written in this many pieces, a little apart
    int lateMs = 0;           // each reply waits this long
    QStringList dropReply;    // requests (or replies) whose key starts with one of these go unanswered
    QStringList badNumber;    // one record of such a reply carries an unparsable number
    QStringList futureRecord; // the newest record of such a reply is dated 31 December 2099
    bool nackAll = false;     // every SET is refused
    QStringList nack;         // SETs whose key starts with one of these are refused
    int dropAfter = 0;        // the connection is closed on receiving this many frames (0: never)
    bool twoFrames = false;   // one frame per answer, written two frames at a time
};

struct GatewayConfig {
    QString deviceId = QStringLiteral("00000001");
    QString address = QStringLiteral("127.0.0.1"); // what IPADDR and discovery report
    QString mac = QStringLiteral("00-04-A3-00-00-01");
    QString host = QStringLiteral("ZQ52G-00000001");
    int meters = 3;
    int generationMeter = 2; // 0: none
    quint64 seed = 1;
    qint64 start = 0; // simulated seconds since 1970
    // Every meter shows its first reading on 1 January of this year; 0: five years
    // before the start's. Runs of one gateway days apart across a year end give one.
    int firstReadingYear = 0;
    double speed = 1.0;
    HistorySpans spans;
    int sampleInterval = 30;      // SAMPLETXH
    int temperatureInterval = 10; // SAMPLETEMP
    QStringList errorCodes;
    QString webStatus = QStringLiteral("0"); // WEBCOMM: 0 is a working link
    QMap<int, QString> meterStatus;          // COMMTXH n; a meter not listed answers "0"
};

// The gateway's model: its settings, its clock and its history, and the answer to
// each request item.
class Gateway {
public:
    static constexpr int MaxMeters = 8;
    static constexpr const char* BadNumber = "12,3x";
    static constexpr qint64 FutureTime = 4102443900; // 2099-12-31 23:45:00

    explicit Gateway(const GatewayConfig& config);

    // The reply item to one request item; nothing when the request goes unanswered.
    std::optional<TProtocolData> answer(const TProtocolData& request);

    Faults& faults() { return m_faults; }
    SimClock& clock() { return m_clock; }
    const History& history() const { return m_history; }
    const GatewayConfig& config() const { return m_config; }
    // A meter's kind follows its type code: generation for "1" and "2".
    MeterKind meterKind(int meter) const;

private:
    struct Meter {
        QString id;
        QString type;
        QMap<QString, QStringList> hourFactors; // SATHF, SUNHF, LDAYTHF: 24 "h:factor" texts
    };

    std::optional<TProtocolData> answerGet(const QString& name, int meter, const QStringList& values);
    std::optional<TProtocolData> answerMeasurement(const QString& name, int meter, const QStringList& values);
    bool applySet(const QString& name, int meter, const QStringList& values);
    std::optional<QStringList> settingValues(const QString& name) const;
    std::optional<QStringList> meterValues(const QString& name, int meter) const;

    GatewayConfig m_config;
    Faults m_faults;
    SimClock m_clock;
    History m_history;
    int m_meterCount;
    int m_sampleInterval;
    int m_temperatureInterval;
    QMap<QString, QString> m_settings;
    QList<Meter> m_meters;
};

// True for GETREADING1, GETTEMPERATURE and the other requests for records.
bool IsMeasurementRequest(const QString& key);

// A key split into its command and its trailing meter number (-1 when it has none).
std::pair<QString, int> SplitMeterKey(const QString& key);

} // namespace korvex::sim
