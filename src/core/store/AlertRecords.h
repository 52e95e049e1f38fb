#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace korvex {

// The alerts raised for a gateway, in its database file (table Alerts, made when first
// needed in a file that predates it), so that the window shows what korvex-collect
// raised, and an alert stays until the user has seen it, across restarts. Each alert
// is one of its rule, meter and key (the day it is about, or the newest minute before
// a break), so that a check made again after every run raises it once.
struct TAlertRecord {
    qint64 Id = 0;
    QString RaisedAt; // this computer's time, "yyyy-MM-dd hh:mm:ss"
    QString Rule;     // "always-on", "day-energy", "no-data"
    QString Meter;    // the meter's number; empty for the gateway
    QString Key;
    QString Text; // what the user reads
    bool Seen = false;
};

// Records the alert; false, and nothing written, when one of its rule, meter and key is there.
bool RecordAlert(const QString& gatewayId, const TAlertRecord& alert);
// The alerts the user has not seen, oldest first.
QList<TAlertRecord> UnseenAlerts(const QString& gatewayId);
// The newest alert not seen and how many wait in all, without reading every one of them.
struct TUnseenAlerts {
    std::optional<TAlertRecord> Newest;
    qint64 Count = 0;
};
TUnseenAlerts NewestUnseenAlert(const QString& gatewayId);
// Marks every alert up to the id seen.
void MarkAlertsSeen(const QString& gatewayId, qint64 upToId);

} // namespace korvex
