#pragma once
#include "ui/screen/DeviceForm.h"
#include <array>
#include <optional>

class QComboBox;
class QTabBar;
class QTableWidget;

namespace korvex {

// The hour factors of each meter: 24 hours by three day kinds (week days, Saturday,
// Sunday), kept per meter in Network.ini. Each tab keeps what it shows until the
// screen reloads, so a reply fills the meter it is for; Save, Upload and Download
// work on the tab shown.
class TfrmHourfactor : public DeviceForm {
    Q_OBJECT
public:
    // Grid columns: the hour, then one per day kind.
    enum Column { HourColumn, WeekDaysColumn, SaturdayColumn, SundayColumn };

    TfrmHourfactor(const ScreenContext& context, GatewayLink& link, QWidget* parent = nullptr);

protected:
    // The meter of the tab shown: one field per day kind, Saturday first.
    QList<DeviceField> fields() override;
    void loadSettings() override;

private:
    // The three columns of one meter, hour by hour.
    using Factors = std::array<std::array<QString, 24>, 3>;

    void tabMetChange(int index);
    // The controls' values into the meter they show, and a meter's into the grid.
    void keepShown();
    void showMeter(int meter);
    Factors& factorsOf(int meter);
    void fillColumn(const Message& message, Column column, int meter);

    QList<std::optional<Factors>> m_factors; // per meter, read when first wanted
    int m_shown = 0;                         // the meter the grid shows
    QTabBar* m_tabMet = nullptr;
    QTableWidget* m_gridHourfactor = nullptr;
    QComboBox* m_cboFactorType = nullptr;
};

} // namespace korvex
