/*
 * Shows a pop-up month with the stored days in bold and reports the day picked. openBelow gets the
 * month from monthView, which builds it on the first call and returns the same one afterwards,
 * then sets the page and marks it. Turning the page marks again through markStoredDays, which
 * remembers what it marked so that the next call can undo it.
 */
#include "ui/views/DayCalendar.h"
#include <QCalendarWidget>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace korvex {

DayCalendar::DayCalendar(QWidget* parent, StoredDays storedDays)
    : QFrame(parent, Qt::Popup), m_storedDays(std::move(storedDays))
{
    setObjectName(QStringLiteral("calShowDay"));
    setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
}

QCalendarWidget* DayCalendar::monthView()
{
    if (m_calendar)
        return m_calendar;
    m_calendar = new QCalendarWidget(this);
    layout()->addWidget(m_calendar);
    m_calendar->setObjectName(QStringLiteral("calDays"));
    m_calendar->setGridVisible(true);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The days the screens show are those a time text holds.
    m_calendar->setDateRange(QDate(1, 1, 2), QDate(9999, 12, 31));
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, &DayCalendar::markStoredDays);
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate& day) {
        hide();
        emit picked(day);
    });
    // The Enter key arrives here, as clicked reports the mouse.
    connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate& day) {
        hide();
        emit picked(day);
    });
    return m_calendar;
}

void DayCalendar::openBelow(const QWidget& label, const QDate& shown)
{
    QCalendarWidget* calendar = monthView();
    calendar->setSelectedDate(shown);
    calendar->setCurrentPage(shown.year(), shown.month());
    // Reopening on the month already shown sends no page change, so the marks are refreshed by
    // hand.
    markStoredDays(shown.year(), shown.month());
    adjustSize();
    move(label.mapToGlobal(QPoint(0, label.height())));
    show();
    calendar->setFocus();
}

void DayCalendar::markStoredDays(int year, int month)
{
    // An empty format returns a day to its plain look; days that no longer hold data would
    // otherwise stay bold.
    for (const QDate& day : std::as_const(m_marked))
        m_calendar->setDateTextFormat(day, QTextCharFormat());
    m_marked = m_storedDays ? m_storedDays(year, month) : QList<QDate>();
    QTextCharFormat stored;
    stored.setFontWeight(QFont::Bold);
    stored.setForeground(QColor(0x1e, 0x8e, 0x82));
    for (const QDate& day : std::as_const(m_marked))
        m_calendar->setDateTextFormat(day, stored);
}

} // namespace korvex
