#pragma once
#include "ui/screen/DeviceForm.h"
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QTabBar;

namespace korvex {

// The meter settings: a tab per meter with its id, description and kind (meter type,
// electric type, load or generation kind, from the choice lists of Network.ini
// [const]). Each tab keeps what it shows until the screen reloads, so a reply fills
// the tab of the meter it is for; Save, Upload and Download work on the tab shown.
class TfrmMET : public DeviceForm {
    Q_OBJECT
public:
    TfrmMET(const ScreenContext& context, GatewayLink& link, QWidget* parent = nullptr);

    // The gateway's type code of the kind shown (positions in the lists); nothing when a
    // shown list does not hold its text.
    std::optional<QString> typeCode() const;

protected:
    // The meter of the tab shown.
    QList<DeviceField> fields() override;
    void loadSettings() override;

private:
    // What a tab shows. A type never saved is the first of its list.
    struct Meter {
        QString id;
        QString description;
        QString meterType;
        std::optional<QString> electricType;
        std::optional<QString> loadType;
    };

    void tabMetChange(int index);
    // The controls' values into the meter they show.
    void keepShown();
    void showMeter(int meter);
    void meterTypeRule();
    void electricTypeRule();
    void applyTypeCode(int meter, const QString& code);
    // A reply changed a meter: the controls show it again when it is the one shown.
    void changed(int meter);

    QList<Meter> m_meters;
    int m_shown = 0; // the meter whose values the controls show, 1 … the tab count
    QStringList m_meterTypes;
    QTabBar* m_tabMet = nullptr;
    QLineEdit* m_edtMetID = nullptr;
    QLineEdit* m_edtMetDescription = nullptr;
    QComboBox* m_cboMeterType = nullptr;
    QComboBox* m_cboElectricType = nullptr;
    QComboBox* m_cboLoadOrGenerationType = nullptr;
    QLabel* m_lblElectricType = nullptr;
    QLabel* m_lblLoadOrGenerationType = nullptr;
};

} // namespace korvex
