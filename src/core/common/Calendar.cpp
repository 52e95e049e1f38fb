#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/common/Errors.h"
#include "core/common/Logging.h"
#include "core/common/TextUtils.h"

namespace korvex {

const std::array<QString, 7> DayNames = {
    QStringLiteral("Sunday"),   QStringLiteral("Monday"), QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
    QStringLiteral("Thursday"), QStringLiteral("Friday"), QStringLiteral("Saturday")};
const std::array<QString, 7> ShortDayNames = {QStringLiteral("SUN"), QStringLiteral("MON"), QStringLiteral("TUE"),
                                              QStringLiteral("WED"), QStringLiteral("THU"), QStringLiteral("FRI"),
                                              QStringLiteral("SAT")};
const std::array<QString, 12> MonthNames = {
    QStringLiteral("January"),   QStringLiteral(" February"), QStringLiteral("March"),    QStringLiteral("April"),
    QStringLiteral("May"),       QStringLiteral("June"),      QStringLiteral("July"),     QStringLiteral("August"),
    QStringLiteral("September"), QStringLiteral("October"),   QStringLiteral("November"), QStringLiteral("December")};
const std::array<QString, 12> ShortMonthNames = {QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MAR"),
                                                 QStringLiteral("APR"), QStringLiteral("MAY"), QStringLiteral("JUN"),
                                                 QStringLiteral("JUL"), QStringLiteral("AUG"), QStringLiteral("SEPT"),
                                                 QStringLiteral("OCT"), QStringLiteral("NOV"), QStringLiteral("DEC")};

namespace {

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back.
qint64 DaysFromCivil(qint64 y, int m, int d)
{
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(qint64 z, int& y, int& m, int& d)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

// The digits at [from, from + length); -1 when one of them is no digit or the text ends.
int Digits(const QString& s, int from, int length)
{
    if (s.size() < from + length)
        return -1;
    int value = 0;
    for (int i = from; i < from + length; ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

QString TimeText(int year, int month, int day, int hour, int minute, int second)
{
    QString text(19, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto put = [&out](int value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            out[i] = char16_t(u'0' + value % 10);
            value /= 10;
        }
        out += width;
    };
    const auto sep = [&out](char16_t c) { *out++ = c; };
    put(year, 4);
    sep(u'-');
    put(month, 2);
    sep(u'-');
    put(day, 2);
    sep(u' ');
    put(hour, 2);
    sep(u':');
    put(minute, 2);
    sep(u':');
    put(second, 2);
    return text;
}

} // namespace

QString DateToText(const QDateTime& t)
{
    const QDate d = t.date();
    return ZeroPad(d.year(), 4) + u'-' + ZeroPad(d.month(), 2) + u'-' + ZeroPad(d.day(), 2);
}

QString TimeToText(const QDateTime& t)
{
    const QTime time = t.time();
    return ZeroPad(time.hour(), 2) + u':' + ZeroPad(time.minute(), 2) + u':' + ZeroPad(time.second(), 2);
}

QString DateTimeToText(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime time = t.time();
    if (!t.isValid() || d.year() < 1 || d.year() > 9999)
        return DateToText(t) + u' ' + TimeToText(t);
    return TimeText(d.year(), d.month(), d.day(), time.hour(), time.minute(), time.second());
}

namespace {

template <typename Shift>
QString Shifted(const char16_t* name, const QString& s, qint64 n, Shift shift)
{
    if (s.isEmpty())
        return {};
    try {
        const QDateTime t = shift(TextToDateTime(s));
        if (!t.isValid() || t.date().year() < 1 || t.date().year() > 9999)
            throw ConversionError(QStringLiteral("the result is out of range"));
        return DateTimeToText(t);
    } catch (const std::exception& e) {
        WriteExceptionLog(QString::fromUtf16(name) + u'(' + s + u',' + QString::number(n) + QStringLiteral(") raise:'")
                          + QString::fromUtf8(e.what()) + u'\'');
        return {};
    }
}

} // namespace

QDateTime TextToDateTime(const QString& s)
{
    const int year = Digits(s, 0, 4), month = Digits(s, 5, 2), day = Digits(s, 8, 2);
    const int hour = Digits(s, 11, 2), minute = Digits(s, 14, 2), second = Digits(s, 17, 2);
    const QDateTime t = std::min({year, month, day, hour, minute, second}) < 0
                            ? QDateTime()
                            : MakeDateTime(year, month, day, hour, minute, second);
    if (!t.isValid())
        throw ConversionError(QStringLiteral("'%1' is not a valid date and time").arg(s));
    return t;
}

std::optional<qint64> SecondsOfText(const QString& s)
{
    const int year = Digits(s, 0, 4), month = Digits(s, 5, 2), day = Digits(s, 8, 2);
    const int hour = Digits(s, 11, 2), minute = Digits(s, 14, 2), second = Digits(s, 17, 2);
    if (year < 1 || !QDate::isValid(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59
        || second < 0 || second > 59)
        return std::nullopt;
    return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

qint64 TextToSeconds(const QString& s)
{
    if (const std::optional<qint64> t = SecondsOfText(s))
        return *t;
    throw ConversionError(QStringLiteral("'%1' is not a valid date and time").arg(s));
}

QString SecondsToText(qint64 t)
{
    const qint64 days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
    const qint64 inDay = t - days * 86400;
    int year = 0, month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    return TimeText(year, month, day, int(inDay / 3600), int(inDay / 60 % 60), int(inDay % 60));
}

QString _incSecond(const QString& s, qint64 n)
{
    return Shifted(u"_incSecond", s, n, [n](const QDateTime& t) { return t.addSecs(n); });
}

QString _incMinute(const QString& s, qint64 n)
{
    return Shifted(u"_incMinute", s, n, [n](const QDateTime& t) { return t.addSecs(n * 60); });
}

QString _incHour(const QString& s, qint64 n)
{
    return Shifted(u"_incHour", s, n, [n](const QDateTime& t) { return t.addSecs(n * 3600); });
}

QString _incDay(const QString& s, qint64 n)
{
    return Shifted(u"_incDay", s, n, [n](const QDateTime& t) { return t.addDays(n); });
}

QString _incMonth(const QString& s, int n)
{
    return Shifted(u"_incMonth", s, n, [n](const QDateTime& t) { return t.addMonths(n); });
}

QString _incYear(const QString& s, int n)
{
    return Shifted(u"_incYear", s, n, [n](const QDateTime& t) { return t.addYears(n); });
}

QDateTime WeekStart(const QDateTime& t)
{
    return t.addDays(-(t.date().dayOfWeek() % 7));
}

int DaysInMonth(const QDateTime& t)
{
    return t.date().daysInMonth();
}

} // namespace korvex
