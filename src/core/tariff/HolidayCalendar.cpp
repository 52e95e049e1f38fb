/*
 * Turns the all-day events of an iCalendar text into a sorted list of days. The text is first
 * unfolded into logical lines, then walked once with a small state for the event being read: its
 * start, and its end or duration, are collected as they come and turned into days at END:VEVENT.
 * Whatever cannot be read as whole days stops the parse with a ConversionError, so a caller gets
 * the full list or none. The file variant puts the file's name before the message.
 */
#include "core/tariff/HolidayCalendar.h"
#include "core/common/Errors.h"
#include "core/common/RegularFile.h"
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace korvex {

namespace {

struct ContentLine {
    int number = 0; // of its first physical line
    QString name;   // upper case, without parameters
    QString params; // upper case
    // Kept as written, blanks included, because a folded line may still be added to it; users of
    // the value trim it.
    QString value;
};

// Lines folded onto the next ones (a line that starts with a blank or a tab goes on
// the one before) put back together, each split at its first ':' outside quotes.
QList<ContentLine> ContentLines(const QString& text)
{
    QList<ContentLine> lines;
    const QStringList physical = text.split(u'\n');
    for (int i = 0; i < physical.size(); ++i) {
        QString line = physical[i];
        // Splitting at the line feed leaves the carriage return of CRLF files, which would
        // otherwise end up in the middle of a folded value.
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Only the one folding character is dropped: "DTSTART:2025" followed by " 1225" gives the
        // value 20251225.
        if ((line.startsWith(u' ') || line.startsWith(u'\t')) && !lines.isEmpty()) {
            lines.last().value += line.mid(1);
            continue;
        }
        if (line.trimmed().isEmpty())
            continue;
        // A quoted parameter may hold a colon itself: in DTSTART;X="a:b":20251225 the value begins
        // after the second colon.
        int colon = -1;
        bool quoted = false;
        for (int c = 0; c < line.size() && colon < 0; ++c) {
            if (line[c] == u'"')
                quoted = !quoted;
            else if (line[c] == u':' && !quoted)
                colon = c;
        }
        const QString head = colon < 0 ? line : line.left(colon);
        const qsizetype semicolon = head.indexOf(u';');
        lines << ContentLine{i + 1, (semicolon < 0 ? head : head.left(semicolon)).trimmed().toUpper(),
                             semicolon < 0 ? QString() : head.mid(semicolon + 1).toUpper(),
                             colon < 0 ? QString() : line.mid(colon + 1)};
    }
    return lines;
}

[[noreturn]] void Refuse(int line, const QString& why)
{
    throw ConversionError(QStringLiteral("line %1: %2").arg(line).arg(why));
}

// A holiday season is one event; a longer one is no list of holidays.
constexpr int MaxEventDays = 366;

// The day of a DTSTART or DTEND value, yyyyMMdd.
QDate DayOf(const ContentLine& line)
{
    static const QRegularExpression date(QStringLiteral("^\\d{8}$"));
    const QString value = line.value.trimmed();
    // The pattern fixes the shape, the conversion checks the calendar: 20250230 has eight digits
    // but is no day.
    const QDate day = date.match(value).hasMatch() ? QDate::fromString(value, QStringLiteral("yyyyMMdd")) : QDate();
    if (!day.isValid())
        Refuse(line.number, QStringLiteral("'%1' is not a day (yyyyMMdd)").arg(value));
    return day;
}

// The days of a DURATION of whole days or weeks.
int DaysOf(const ContentLine& line)
{
    // At most four digits keep the product small: 9999 weeks are 69993 days, well within an int.
    // The length limit is applied by the caller.
    static const QRegularExpression duration(QStringLiteral("^P(\\d{1,4})([DW])$"));
    const QString value = line.value.trimmed().toUpper();
    const QRegularExpressionMatch m = duration.match(value);
    if (!m.hasMatch())
        Refuse(line.number, QStringLiteral("'%1' is not a count of days or weeks (P2D, P1W)").arg(value));
    return m.captured(1).toInt() * (m.captured(2) == u"W" ? 7 : 1);
}

} // namespace

QList<QDate> ParseHolidayCalendar(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QList<ContentLine> lines = ContentLines(text);
    if (lines.isEmpty() || lines.first().name != u"BEGIN" || lines.first().value.trimmed().toUpper() != u"VCALENDAR")
        throw ConversionError(QStringLiteral("not an iCalendar file: it does not begin with BEGIN:VCALENDAR"));

    static const QRegularExpression date(QStringLiteral("^\\d{8}$"));
    QList<QDate> days;
    bool inEvent = false;
    int eventLine = 0;
    std::optional<QDate> eventDay;
    int eventDays = 1; // from DTEND (the day after the last) or DURATION
    std::optional<ContentLine> eventEnd;
    for (const ContentLine& line : lines) {
        const QString value = line.value.trimmed();
        // Everything of the event before is cleared here, or an event without an end would inherit
        // the previous one's length.
        if (line.name == u"BEGIN" && value.toUpper() == u"VEVENT") {
            inEvent = true;
            eventLine = line.number;
            eventDay.reset();
            eventDays = 1;
            eventEnd.reset();
        } else if (line.name == u"END" && value.toUpper() == u"VEVENT" && inEvent) {
            // The event is worked out only at its end, because its properties may come in any
            // order, DTEND before DTSTART included.
            if (!eventDay)
                Refuse(eventLine, QStringLiteral("an event without a DTSTART day"));
            if (eventEnd && eventEnd->name == u"DTEND") {
                // DTEND is exclusive: 20251225 to 20251227 is two days, the 25th and 26th. The
                // clamp below stops one above the limit, so the difference fits an int and an
                // overlong event still fails the check that follows.
                const QDate end = DayOf(*eventEnd);
                if (end < *eventDay)
                    Refuse(eventEnd->number,
                           QStringLiteral("the event ends (%1) before it starts (%2)")
                               .arg(eventEnd->value.trimmed(), eventDay->toString(QStringLiteral("yyyyMMdd"))));
                // An end on the start day itself, which some calendars write, is the one day.
                eventDays = int(std::clamp<qint64>(eventDay->daysTo(end), 1, MaxEventDays + 1));
            } else if (eventEnd) {
                eventDays = DaysOf(*eventEnd);
            }
            // Without an end line the length is 1, so eventEnd is set whenever this refuses and
            // may be dereferenced.
            if (eventDays > MaxEventDays)
                Refuse(eventEnd->number, QStringLiteral("the event lasts more than %1 days").arg(MaxEventDays));
            for (int d = 0; d < eventDays; ++d)
                days << eventDay->addDays(d);
            inEvent = false;
        } else if (inEvent && (line.name == u"DTEND" || line.name == u"DURATION")) {
            // Only kept for now; when an event has several such lines, the last one counts.
            eventEnd = line;
        } else if (inEvent && (line.name == u"RRULE" || line.name == u"RDATE")) {
            Refuse(
                line.number,
                QStringLiteral("a repeating event (%1) is not read; a calendar that lists each day is").arg(line.name));
        } else if (inEvent && line.name == u"DTSTART") {
            // Two failures get messages of their own: a bare 20251225T090000 is reported as a time
            // of day, 2025-12-25 as not a day.
            if (!date.match(value).hasMatch()) {
                if (line.params.contains(u"VALUE=DATE") || !value.contains(u'T'))
                    Refuse(line.number, QStringLiteral("'%1' is not a day (yyyyMMdd)").arg(value));
                Refuse(line.number, QStringLiteral("the event starts at a time of day (%1); only all-day events are "
                                                   "holidays")
                                        .arg(value));
            }
            const QDate day = QDate::fromString(value, QStringLiteral("yyyyMMdd"));
            if (!day.isValid())
                Refuse(line.number, QStringLiteral("'%1' is not a day (yyyyMMdd)").arg(value));
            eventDay = day;
        }
    }
    // Reached when the text breaks off inside an event; its days were not added yet, so it would
    // otherwise be lost silently.
    if (inEvent)
        Refuse(eventLine, QStringLiteral("the event is not ended (END:VEVENT)"));
    if (days.isEmpty())
        throw ConversionError(QStringLiteral("the calendar holds no all-day events"));
    // std::unique removes only neighbouring duplicates, so the days of overlapping events must be
    // sorted first.
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

QList<QDate> ReadHolidayCalendarFile(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    try {
        const std::optional<QByteArray> bytes = ReadRegularFile(path, MaxHolidayCalendarSize);
        // Thrown inside the try, so this message gets the file name in front like the parser's
        // own.
        if (!bytes)
            throw ConversionError(QStringLiteral("there is no such file"));
        return ParseHolidayCalendar(*bytes);
    } catch (const FileReadError& e) {
        throw ConversionError(name + QStringLiteral(": ") + e.cause());
    } catch (const ConversionError& e) {
        throw ConversionError(name + QStringLiteral(": ") + e.message());
    }
}

} // namespace korvex
