#pragma once
#include <QDate>
#include <QString>

namespace korvex {

// What the log folder keeps. The communication log holds every frame and datagram
// (about 14 MB a day at one run a minute), so it is written only when asked for.
struct LogPolicy {
    bool frames = false;
    int frameDays = 7;                             // Log<date>.log files: today and the days before
    qint64 frameBytes = qint64(100) * 1024 * 1024; // all Log<date>.log files together
    int days = 30;                                 // Except<date>.log and Run<date>.log files
    bool operator==(const LogPolicy&) const = default;
};

// SystemBasic.ini [Log]: Communication, CommunicationDays, CommunicationMaxMB, Days;
// framesAsked (--log-frames) turns the communication log on whatever the file says.
// A count below 1 takes its default.
LogPolicy ReadLogPolicy(bool framesAsked);
// The policy of this process; the default until set.
void SetLogPolicy(const LogPolicy& policy);
LogPolicy CurrentLogPolicy();

// Removes the log files the policy no longer keeps: by the date in their names, and
// the oldest communication logs beyond the size cap. Runs at start and by itself at
// the first line written on a new day. Files of other names are left alone.
void TrimLogs();

// log/Except<yyyyMMdd>.log: "[HH:mm:ss.zzz]" + text. Never disturbs the caller.
void WriteExceptionLog(const QString& text);
// WriteExceptionLog the first time this process meets the occasion, and never again:
// for a fault that every later read would meet too.
void WriteExceptionLogOnce(const QString& occasion, const QString& text);
// log/Log<yyyyMMdd>.log, when the policy logs frames: stamp, " Read: " or " Write:",
// the text as given, "(" peer ")". Gateway traffic comes here through the link's
// WriteCommLog, which masks passwords as the frame parser reads them. Once today's
// file alone reaches the size cap, frames are not logged until the next day (the
// run log says so once).
void WriteCommLogLine(const QString& peer, const QString& text, bool isRead);
// log/Run<yyyyMMdd>.log: stamp, " ", what happened to a link (not a frame), "(" peer ")".
void WriteCommEvent(const QString& peer, const QString& text);
// log/Run<yyyyMMdd>.log: stamp, " ", the text: what a program reported about its runs.
void WriteRunLog(const QString& text);

// The date in a log file's name ("Log20261220.log"); invalid for another name.
QDate LogFileDate(const QString& fileName);

} // namespace korvex
