#pragma once
#include <QDate>
#include <QFrame>
#include <functional>

class QCalendarWidget;

namespace korvex {

// The calendar that lblShowDay opens: a pop-up month under the day label with the days
// the gateway holds in bold. A click on a day picks it and closes the calendar. The
// month (a QCalendarWidget, the costliest part of a view screen to build) is made when
// the calendar first opens.
class DayCalendar : public QFrame {
    Q_OBJECT
public:
    // The days of a month that hold data (year, month).
    using StoredDays = std::function<QList<QDate>(int, int)>;

    DayCalendar(QWidget* parent, StoredDays storedDays);

    // Opens below the label, on the month of the day shown.
    void openBelow(const QWidget& label, const QDate& shown);

signals:
    void picked(const QDate& day);

private:
    QCalendarWidget* monthView();
    void markStoredDays(int year, int month);

    QCalendarWidget* m_calendar = nullptr;
    StoredDays m_storedDays;
    QList<QDate> m_marked;
};

} // namespace korvex
