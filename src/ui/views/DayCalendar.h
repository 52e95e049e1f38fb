#pragma once
#include <QDate>
#include <QFrame>
#include <functional>

class QCalendarWidget;

namespace korvex {

// The calendar that lblShowDay opens: a pop-up month under the day label with the days
// the gateway holds in bold. A click on a day picks it and closes the calendar.
class DayCalendar : public QFrame {
    Q_OBJECT
public:
    // The days of a month that hold data (year, month).
    using StoredDays = std::function<QList<QDate>(int, int)>;

    DayCalendar(QWidget* parent, StoredDays storedDays);

    // Opens below the label, on the month of the day shown.
    void openBelow(const QWidget& label, const QDate& shown);
    QCalendarWidget* calendar() const { return m_calendar; }

signals:
    void picked(const QDate& day);

private:
    void markStoredDays(int year, int month);

    QCalendarWidget* m_calendar;
    StoredDays m_storedDays;
    QList<QDate> m_marked;
};

} // namespace korvex
