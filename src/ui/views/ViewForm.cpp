#include "ui/views/ViewForm.h"
#include "core/common/Environment.h"
#include "core/common/Errors.h"
#include "core/store/DatabaseFiles.h"
#include "core/views/ViewTimes.h"
#include "ui/chart/ChartView.h"
#include "ui/views/DayCalendar.h"
#include "ui/views/ViewControls.h"
#include <QListWidget>
#include <QMouseEvent>

namespace korvex {

ViewForm::ViewForm(ScreenId id, const ScreenContext& context, QWidget* parent) : ScreenForm(id, context, parent)
{
    setMouseTracking(true);
}

// The reads of one handler: each part that fails shows its no-data state, and after an
// error of the file the parts left show theirs unread. Each error is reported once.
class ViewForm::StoreReads {
public:
    StoreReads(ViewForm& form, const QString& handler) : m_form(form), m_where(form.handlerName(handler)) {}

    // Whether the body ran to its end.
    bool run(const std::function<void()>& body, const std::function<void()>& noData)
    {
        if (!m_fileFailed) {
            try {
                body();
                return true;
            } catch (const ConversionError& e) {
                report(e.message());
            } catch (const StoreError& e) {
                m_fileFailed = true;
                // Without a gateway there is nothing to read, which is no error.
                if (!Environment.GatewayId.isEmpty() && !e.alreadyReported())
                    report(e.message());
            } catch (const std::exception& e) {
                m_fileFailed = true;
                report(ErrorText(e));
            } catch (...) {
                m_fileFailed = true;
                report(QStringLiteral("unknown exception"));
            }
        }
        if (noData)
            noData();
        return false;
    }

private:
    void report(const QString& message)
    {
        if (m_reported.contains(message))
            return;
        m_reported << message;
        ReportHandlerError(m_form.context().messages, m_where, message);
    }

    ViewForm& m_form;
    QString m_where;
    bool m_fileFailed = false;
    QStringList m_reported;
};

void ViewForm::FormShow()
{
    trackSurface();
    reload(QStringLiteral("FormShow"));
}

bool ViewForm::onMessage(const Message& message)
{
    switch (message.id) {
    case WM_GATEWAY_CHANGED:
        reload(MessageName(message.id));
        return true;
    case WM_DATA_STORED:
        refreshAfterRun();
        return true;
    default:
        return false;
    }
}

void ViewForm::reload(const QString& handler)
{
    closeDropDowns();
    StoreReads reads(*this, handler);
    // A start that fails leaves the state where it pages from without the store.
    reads.run(
        [this] {
            m_newestHour.reset();
            startView();
            m_newestHour = NewestStoredHour(Environment.GatewayId);
        },
        {});
    reads.run([this] { showPanel(); }, noDataOf(ViewPart::Panel));
    reads.run([this] { showChart(); }, noDataOf(ViewPart::Chart));
}

void ViewForm::refreshAfterRun()
{
    StoreReads reads(*this, MessageName(WM_DATA_STORED));
    TCommitRedraw redraw = TCommitRedraw::StayPut;
    reads.run(
        [this, &redraw] {
            const std::optional<QDateTime> newest = NewestStoredHour(Environment.GatewayId);
            if (const std::optional<TShownSpan> span = shownSpan())
                redraw = RedrawAtCommit(*span, m_newestHour, newest, context().now());
            m_newestHour = newest;
            if (redraw == TCommitRedraw::MoveToNewest)
                moveToNewest(*newest);
        },
        {});
    // The chart first: a seconds page it reads may move the anchor the panel follows.
    if (redraw != TCommitRedraw::StayPut)
        reads.run([this] { showChart(); }, noDataOf(ViewPart::Chart));
    reads.run([this] { showPanel(); }, noDataOf(ViewPart::Panel));
}

void ViewForm::readPage(const QString& handler, const std::function<bool()>& move)
{
    StoreReads reads(*this, handler);
    bool moved = false;
    reads.run([&] { moved = move(); }, noDataOf(ViewPart::Chart));
    // A chart that cannot be read leaves the panel as it was.
    if (moved && reads.run([this] { showChart(); }, noDataOf(ViewPart::Chart)))
        reads.run([this] { showPanel(); }, noDataOf(ViewPart::Panel));
}

void ViewForm::readStore(const QString& handler, ViewPart part, const std::function<void()>& body)
{
    StoreReads(*this, handler).run(body, noDataOf(part));
}

std::function<void()> ViewForm::noDataOf(ViewPart part)
{
    if (part == ViewPart::Panel)
        return [this] { showPanelNoData(); };
    return [this] { showChartNoData(); };
}

void ViewForm::showChartNoData()
{
    if (m_chart)
        m_chart->setModel(TChartModel());
}

ChartView* ViewForm::addChart(const QRect& geometry)
{
    m_chart = new ChartView(this);
    m_chart->setObjectName(QStringLiteral("Chart"));
    m_chart->setGeometry(geometry);
    SetAnchors(m_chart, anchors::Fill); // a larger window, a larger chart
    on(m_chart, &ChartView::pressed, QStringLiteral("ChartMouseDown"), [this] { closeDropDowns(); });
    onPage(m_chart, &ChartView::seriesClicked, QStringLiteral("ChartClickSeries"),
           [this](int series, int slot, double) { return chartClicked(series, slot); });
    return m_chart;
}

bool ViewForm::chartClicked(int, int)
{
    return false;
}

QLabel* ViewForm::addShowDay(const QRect& geometry, const QString& text)
{
    auto* label = new ClickableLabel(this);
    label->setObjectName(QStringLiteral("lblShowDay"));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(ArialBold(14));
    label->setStyleSheet(QStringLiteral("QLabel { color: #eef3f5; } QLabel:hover { color: #35c2b0; }"));
    label->setGeometry(geometry);
    label->setCursor(Qt::PointingHandCursor);
    label->setToolTip(PlainToolTip(QStringLiteral("Go to a day")));
    m_calendar = new DayCalendar(this, [this](int year, int month) {
        QList<QDate> days;
        // A calendar without its marks is still a calendar: an error is reported, the days stay plain.
        guarded(QStringLiteral("calShowDayPageChanged"),
                [&] { days = StoredDaysOf(Environment.GatewayId, year, month); });
        return days;
    });
    on(label, &ClickableLabel::clicked, QStringLiteral("lblShowDayClick"), [this, label] {
        closeDropDowns();
        m_calendar->openBelow(*label, shownDay());
    });
    onPage(m_calendar, &DayCalendar::picked, QStringLiteral("calShowDayClick"),
           [this](const QDate& day) { return jumpToDay(day); });
    return label;
}

QListWidget* ViewForm::addDropDown(const QString& name, const QRect& geometry)
{
    auto* list = new QListWidget(this);
    list->setObjectName(name);
    list->setGeometry(geometry);
    list->setFont(ArialBold(13));
    list->setStyleSheet(QStringLiteral("QListWidget { background: #10324a; color: #eef3f5; border: 1px solid #35c2b0; }"
                                       "QListWidget::item:hover { background: #1f5f8b; }"));
    list->hide();
    m_dropDowns << list;
    return list;
}

void ViewForm::openDropDown(QListWidget* list)
{
    closeDropDowns();
    list->show();
    list->raise();
}

void ViewForm::closeDropDowns()
{
    for (QListWidget* list : std::as_const(m_dropDowns))
        list->hide();
}

void ViewForm::trackSurface()
{
    // A move over a plain label or picture is a move over the screen's own surface:
    // tracked labels pass the moves they ignore on to the screen.
    for (QLabel* label : findChildren<QLabel*>())
        if (!qobject_cast<ClickableLabel*>(label))
            label->setMouseTracking(true);
}

void ViewForm::mousePressEvent(QMouseEvent* event)
{
    closeDropDowns();
    ScreenForm::mousePressEvent(event);
}

void ViewForm::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton)
        closeDropDowns();
    ScreenForm::mouseMoveEvent(event);
}

} // namespace korvex
