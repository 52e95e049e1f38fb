#pragma once
#include "ui/shell/ScreenForm.h"
#include <functional>
#include <type_traits>

class QListWidget;

namespace korvex {

class ChartView;

// The base of the screens that show what the store holds (power now, energy,
// temperature, cost, carbon, the saving guide).
//
// A show and WM_GATEWAY_CHANGED reload the view: startView() (the state every show
// starts from: zoom, anchor, channel), then showPanel() and showChart().
// WM_DATA_STORED runs showPanel() only. Each runs inside readStore(), as does every
// handler wired with onView(): a store error (an id that cannot name a file, a file
// that is not a database, a database busy past its timeout) is reported once (one
// exception-log line "TfrmX.<handler> raise:'…'" and the message; the store reports a
// refused file itself) and the screen shows showNoData(); the program goes on. Without
// a gateway the screen shows showNoData() and nothing is reported.
//
// Drop-down lists made with addDropDown() close when the pointer moves over the
// screen's free surface or its labels and pictures, on a press there and on a press
// on the chart.
class ViewForm : public ScreenForm {
    Q_OBJECT
public:
    ViewForm(ScreenId id, const ScreenContext& context, QWidget* parent = nullptr);

    // The chart made with addChart(); nullptr on a screen without one.
    ChartView* chart() const { return m_chart; }
    void closeDropDowns();

protected:
    virtual void startView() {}
    virtual void showPanel() {}
    virtual void showChart() {}
    // What the screen shows when the store could not be read. The base clears the chart.
    virtual void showNoData();

    // Runs body; a store error in it is reported as the handler's and ends in
    // showNoData(). False when it did.
    bool readStore(const QString& handler, const std::function<void()>& body);

    // on() with the handler run inside readStore(). The handler takes the signal's
    // arguments or none.
    template <typename Sender, typename Signal, typename Handler>
    void onView(Sender* sender, Signal signal, const QString& handler, Handler callable)
    {
        on(sender, signal, handler, [this, handler, callable = std::move(callable)](auto&&... args) {
            readStore(handler, [&] {
                if constexpr (std::is_invocable_v<const Handler&, decltype(args)...>)
                    callable(std::forward<decltype(args)>(args)...);
                else
                    callable();
            });
        });
    }

    // The chart, objectName "Chart".
    ChartView* addChart(const QRect& geometry);
    // A hidden list at the geometry; openDropDown shows it over everything and closes the others.
    QListWidget* addDropDown(const QString& name, const QRect& geometry);
    void openDropDown(QListWidget* list);

    bool onMessage(const Message& message) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void FormShow() final;
    void reload(const QString& handler);
    void trackSurface();

    ChartView* m_chart = nullptr;
    QList<QListWidget*> m_dropDowns;
};

} // namespace korvex
