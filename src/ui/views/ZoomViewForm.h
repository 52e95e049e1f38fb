#pragma once
#include "core/views/ChartModel.h"
#include "core/views/ZoomPaging.h"
#include "ui/views/ViewControls.h"
#include "ui/views/ViewForm.h"

class QListWidget;
class QPushButton;
class QToolButton;

namespace korvex {

// A view whose chart zooms and pages along a zoom table (power now, energy,
// temperature): the state, the chart right of the panel with the footer over its bottom
// margin (the two days of the two-day view), lblShowDay and the buttons btnZoomIn,
// btnZoomOut and the two page buttons in the row above the chart, each of which moves
// the state and redraws. Its no-data state is an empty chart without the footer.
// A click on a bar or point zooms into its slot (ZoomInto); the day picked in the
// calendar of lblShowDay shows the same window on that day (JumpToDay).
//
// Power now and energy also carry the channel list (btnTotal, lblTotal, lstChannel: the
// total or one meter) and the power/energy list (lstPower) that switches between them.
class ZoomViewForm : public ViewForm {
    Q_OBJECT
public:
    struct PageButtons {
        QStringView previous; // "btnPrePage", "btnScrollLeft"
        QStringView next;
    };
    // footerPercent: the footer's height, a share of the chart's.
    ZoomViewForm(ScreenId id, const ScreenContext& context, const TZoomTable& zoom, PageButtons pageButtons,
                 int footerPercent, QWidget* parent = nullptr);

    const TViewState& viewState() const { return m_state; }
    // The item of the channel list shown: 0 the total, n meter n's.
    int channel() const;

protected:
    // The start of every show: the zoom level, the lists filled from the settings with
    // the channel selected (0: the total), the anchor on the gateway's latest stored
    // hour (the present time when it has none). The seconds pages drawn last are kept.
    void startAt(int zoom, int channel = 0);
    // The footer, which a screen gives its labels.
    ChartFooter& footer() { return m_footer; }
    // What every showChart ends with: the chart of the model, lblShowDay from its day
    // text, and the footer with one text per label when the model shows it.
    template <typename TFooter>
    void showScreenChart(const TScreenChart<TFooter>& model, const QStringList& footerTexts)
    {
        showScreenChart(model.Chart, model.ShowDay, footerTexts, model.FooterVisible);
    }
    void showChartNoData() override;

    bool chartClicked(int series, int slot) override;
    QDate shownDay() const override;
    bool jumpToDay(const QDate& day) override;
    std::optional<TShownSpan> shownSpan() const override;
    void moveToNewest(const QDateTime& newestHour) override;

    // The two lists, with the power/energy button and its caption named as given; the
    // item of lstPower that is this screen is ownItem, the other item shows `other`.
    struct PowerList {
        QStringView button; // "btnPower1", "btnEnergy"
        QStringView label;  // "lblPower", "lblEnergy"
        int ownItem;
        ScreenId other;
    };
    void addChannelLists(const PowerList& power);

    TViewState m_state;

private:
    QToolButton* addButton(const QString& name, const QString& glyph, int left);
    void showScreenChart(const TChartModel& chart, const QString& day, const QStringList& footerTexts,
                         bool footerVisible);
    void fillChannelLists(int channel);
    // lblTotal and the state's meter for a channel list item.
    void selectChannel(int channel);
    void btnTotalClick();
    bool lstChannelClick(int row);
    void btnPowerClick();
    void lstPowerClick(int row);

    const TZoomTable& m_zoom;
    ChartFooter m_footer;
    QLabel* m_lblShowDay;
    PowerList m_power{};
    QListWidget* m_lstChannel = nullptr;
    QListWidget* m_lstPower = nullptr;
    QPushButton* m_btnTotal = nullptr;
    QLabel* m_lblTotal = nullptr;
    QLabel* m_lblPower = nullptr;
};

} // namespace korvex
