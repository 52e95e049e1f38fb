#pragma once
#include "core/views/ZoomPaging.h"
#include "ui/views/ViewForm.h"

class QListWidget;
class QPushButton;
class QToolButton;

namespace korvex {

// A view whose chart zooms and pages along a zoom table (power now, energy,
// temperature): the state, lblShowDay and the buttons btnZoomIn, btnZoomOut and the two
// page buttons in the row above the chart, each of which moves the state and redraws.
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
    ZoomViewForm(ScreenId id, const ScreenContext& context, const TZoomTable& zoom, PageButtons pageButtons,
                 QWidget* parent = nullptr);

    const TViewState& viewState() const { return m_state; }
    // The item of the channel list shown: 0 the total, n meter n's.
    int channel() const;

protected:
    // The start of every show: the zoom level, the lists filled from the settings with
    // the channel selected (0: the total), the anchor on the gateway's latest stored
    // hour (the present time when it has none). The seconds pages drawn last are kept.
    void startAt(int zoom, int channel = 0);
    // lblShowDay, from the chart's day text.
    void showDay(const QString& text);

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
    void fillChannelLists(int channel);
    // lblTotal and the state's meter for a channel list item.
    void selectChannel(int channel);
    void btnTotalClick();
    bool lstChannelClick(int row);
    void btnPowerClick();
    void lstPowerClick(int row);

    const TZoomTable& m_zoom;
    QLabel* m_lblShowDay;
    PowerList m_power{};
    QListWidget* m_lstChannel = nullptr;
    QListWidget* m_lstPower = nullptr;
    QPushButton* m_btnTotal = nullptr;
    QLabel* m_lblTotal = nullptr;
    QLabel* m_lblPower = nullptr;
};

} // namespace korvex
