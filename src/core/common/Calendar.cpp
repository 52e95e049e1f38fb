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
    return DateToText(t) + u' ' + TimeToText(t);
}

namespace {

int Field(const QString& s, int from, int length)
{
    const QString part = s.mid(from, length);
    if (part.size() != length)
        throw ConversionError(QStringLiteral("'%1' is not a valid date and time").arg(s));
    for (QChar c : part) {
        if (c < u'0' || c > u'9')
            throw ConversionError(QStringLiteral("'%1' is not a valid date and time").arg(s));
    }
    return part.toInt();
}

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
    const QDateTime t =
        MakeDateTime(Field(s, 0, 4), Field(s, 5, 2), Field(s, 8, 2), Field(s, 11, 2), Field(s, 14, 2), Field(s, 17, 2));
    if (!t.isValid())
        throw ConversionError(QStringLiteral("'%1' is not a valid date and time").arg(s));
    return t;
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
