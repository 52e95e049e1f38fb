#pragma once
#include "core/views/CommitRedraw.h"
#include "ui/screen/ScreenForm.h"
#include <functional>
#include <optional>
#include <type_traits>

class QListWidget;

namespace korvex {

class ChartView;
class DayCalendar;

// The base of the screens that show what the store holds (power now, energy,
// temperature, cost, carbon, the saving guide).
//
// A show and WM_GATEWAY_CHANGED reload the view: startView() (the state every show
// starts from: zoom, anchor, channel), then showPanel() and showChart(). A handler wired
// with onPage() moves the state (a page, a zoom, a click into a slot, a day picked, a
// channel) and then shows the chart and the panel of the page reached, whose figures
// follow it. WM_DATA_STORED asks RedrawAtCommit about the chart's window (shownSpan()):
// a chart that showed the newest period is drawn again in place, or moved on to the
// newest hour (moveToNewest()) when the run's rows passed its window; one the user paged
// away to an older period stays put; the panel is shown again either way. Each runs
// inside readStore(), as does every handler wired with onView(). What cannot be read shows its own no-data state: a
// panel that fails shows showPanelNoData() and leaves the chart as it is, a chart that
// fails shows showChartNoData() and leaves the panel. A value that is not one (a
// ConversionError) fails only its part; any other error is the file's (an id that
// cannot name a file, a file that is not a database, a database busy past its
// timeout): the parts after it are not read, they would only meet it again. Each error
// is reported once (one exception-log line "TfrmX.<handler> raise:'…'" and the
// message; the store reports a refused file itself) and the program goes on. Without a
// gateway the screen shows no data and nothing is reported.
//
// Drop-down lists made with addDropDown() close when the pointer moves over the
// screen's free surface or its labels and pictures, on a press there and on a press
// on the chart.
//
// A click on a bar or point of the chart runs chartClicked(); the day label made with
// addShowDay() opens a calendar, and the day picked there runs jumpToDay(). Both run
// as chart handlers (inside readStore()).
class ViewForm : public ScreenForm {
    Q_OBJECT
public:
    ViewForm(ScreenId id, const ScreenContext& context, QWidget* parent = nullptr);

    // The chart made with addChart(); nullptr on a screen without one.
    ChartView* chart() const { return m_chart; }
    // The gateway's newest stored hour as the screen last read it.
    const std::optional<QDateTime>& newestHour() const { return m_newestHour; }
    void closeDropDowns();

protected:
    // What a handler shows; its no-data state when that cannot be read.
    enum class ViewPart { Panel, Chart };

    virtual void startView() {}
    virtual void showPanel() {}
    virtual void showChart() {}
    // What the screen shows when its panel or its chart could not be read. The base
    // clears the chart.
    virtual void showPanelNoData() {}
    virtual void showChartNoData();
    // The times the chart shows, which decide its redraw after a stored run; nothing on
    // a screen whose chart does not follow the runs.
    virtual std::optional<TShownSpan> shownSpan() const { return std::nullopt; }
    // The chart's window at its zoom level on the newest stored hour.
    virtual void moveToNewest(const QDateTime&) {}

    // Runs body, which shows the part; an error in it is reported as the handler's and
    // ends in that part's no-data state.
    void readStore(const QString& handler, ViewPart part, const std::function<void()>& body);

    // on() with the handler run inside readStore() for the part it shows. The handler
    // takes the signal's arguments or none.
    template <typename Sender, typename Signal, typename Handler>
    void onView(Sender* sender, Signal signal, const QString& handler, ViewPart part, Handler callable)
    {
        on(sender, signal, handler, [this, handler, part, callable = std::move(callable)](auto&&... args) {
            readStore(handler, part, [&] {
                if constexpr (std::is_invocable_v<const Handler&, decltype(args)...>)
                    callable(std::forward<decltype(args)>(args)...);
                else
                    callable();
            });
        });
    }

    // on() for a handler that moves the state and says whether it did: the chart of the
    // page reached is then shown, and once it is, the panel, whose figures follow it (a
    // chart that cannot be read leaves the panel as it was).
    template <typename Sender, typename Signal, typename Handler>
    void onPage(Sender* sender, Signal signal, const QString& handler, Handler callable)
    {
        on(sender, signal, handler, [this, handler, callable = std::move(callable)](auto&&... args) {
            readPage(handler, [&] {
                if constexpr (std::is_invocable_v<const Handler&, decltype(args)...>)
                    return callable(std::forward<decltype(args)>(args)...);
                else
                    return callable();
            });
        });
    }
    void readPage(const QString& handler, const std::function<bool()>& move);

    // The chart, objectName "Chart".
    ChartView* addChart(const QRect& geometry);
    // A click on the chart's series at a slot (ChartClickSeries); the callout is the
    // chart's own. True when it moved the state.
    virtual bool chartClicked(int series, int slot);
    // lblShowDay: the day text, which opens the calendar of stored days on a click.
    QLabel* addShowDay(const QRect& geometry, const QString& text);
    // The day the chart shows, where the calendar opens, and the day picked in it.
    virtual QDate shownDay() const { return {}; }
    // True when the day moved the state.
    virtual bool jumpToDay(const QDate&) { return false; }
    // A hidden list at the geometry; openDropDown shows it over everything and closes the others.
    QListWidget* addDropDown(const QString& name, const QRect& geometry);
    void openDropDown(QListWidget* list);

    bool onMessage(const Message& message) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    class StoreReads;

    void FormShow() final;
    void reload(const QString& handler);
    void refreshAfterRun();
    void trackSurface();
    std::function<void()> noDataOf(ViewPart part);

    ChartView* m_chart = nullptr;
    std::optional<QDateTime> m_newestHour;
    QList<QListWidget*> m_dropDowns;
    DayCalendar* m_calendar = nullptr;
};

} // namespace korvex
