#pragma once
#include "core/tariff/TariffSettings.h"
#include "ui/screen/ScreenForm.h"
#include <QTime>
#include <array>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;

namespace korvex {

// A picture that reports where it was pressed.
class PressableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void pressed(QPoint at);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The tariff screen: the mode (simple, tiered, time of use, dynamic), its prices on one
// page each, and the saved time-of-use rates on a 24-hour dial. Pages beside them, which
// choose no mode: the charges and taxes (with the tier period and the billing cycle), the
// tariff's versions by date (and re-pricing the stored rows from a day), the holidays.
// The dynamic page imports a file of prices into the gateway's database. The fields are
// loaded once, at creation; unsaved edits stay when the user leaves and comes back.
class TfrmTariff : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmTariff(const ScreenContext& context, QWidget* parent = nullptr);

    void btnSaveClick();
    void rdoClick(int mode);
    void pageRateChange(int page);
    void spinThresoldNumsChange();
    void spinTariffNumsChange();
    void rateColorClick(int row);
    void dayCellClick(int row, int day);
    void rateTimeChange(int row);
    void imgTurntableMouseDown(QPoint at);
    void btnPricesImportClick();
    void btnChargesSaveClick();
    void btnNewVersionClick();
    void btnRemoveVersionClick();
    void btnRepriceClick();
    void btnAddHolidayClick();
    void btnRemoveHolidayClick();
    void btnIcsImportClick();
    void btnHolidaysSaveClick();

    // What the Save buttons hand to SaveTariffSettings.
    TTariffInputs inputs() const;

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct RateRow {
        ClickableLabel* color = nullptr;
        QLineEdit* name = nullptr;
        QLineEdit* cost = nullptr;
        QTimeEdit* start = nullptr;
        QTimeEdit* end = nullptr;
        std::array<ClickableLabel*, 7> days{}; // Sun … Sat, as the columns stand
    };

    void buildModes();
    void buildSimplePage(QWidget* page);
    void buildTieredPage(QWidget* page);
    void buildTariffPage(QWidget* page);
    void buildDynamicPage(QWidget* page);
    void buildChargesPage(QWidget* page);
    void buildVersionsPage(QWidget* page);
    void buildHolidaysPage(QWidget* page);
    void loadExtraPages();
    void wireExtraPages();
    void showVersions();
    void showPricesHeld();
    void showHolidays(const QList<QDate>& days);
    QList<QDate> listedHolidays() const;
    void buildDial();
    // The dial at the right, square, growing with the smaller of the window's growths,
    // the steps under it.
    void layOutDial();
    void LoadTariffScreen();
    void wire();
    void DrawDial();
    void showCurrencyPictures();
    void showFeedInFees();
    bool checkPrices();
    bool checkThresholds();
    void revealField(QWidget* field);
    void setRateColor(int row, quint32 color);
    void setDayCell(ClickableLabel* cell, bool checked);

    QLabel* m_imgClockFace = nullptr;
    QList<QLabel*> m_underDial; // the steps and the feed-in fees, which move down as the dial grows
    QList<int> m_underDialTops;
    std::array<QRadioButton*, 4> m_rdo{};
    QTabWidget* m_pageRate = nullptr;
    QLineEdit* m_edtSimpleRate = nullptr;
    QSpinBox* m_spinThresoldNums = nullptr;
    QWidget* m_pnlTiered = nullptr;
    std::array<QLineEdit*, 4> m_edtTieredRate{};
    std::array<QLineEdit*, 4> m_edtThreshold{};
    std::array<QLabel*, 4> m_lblThresholdUnit{};
    QLabel* m_lblSimpleRateUnit = nullptr;
    std::array<QLabel*, 4> m_lblTieredRateUnit{};
    QSpinBox* m_spinTariffNums = nullptr;
    QWidget* m_pnlTariff = nullptr;
    std::array<RateRow, 6> m_rates{};
    std::array<QLabel*, 5> m_imgMoney{}; // imgMoney, imgMoney1 … imgMoney4
    PressableLabel* m_imgTurntable = nullptr;
    QLabel* m_lblDialSelection = nullptr; // the rate a press on the dial selected
    QLabel* m_lblSolarEarned = nullptr;
    QLabel* m_lblWindEarned = nullptr;
    QLineEdit* m_edtDynamicBaseRate = nullptr;
    QLineEdit* m_edtPricesFile = nullptr;
    QLabel* m_lblPricesHeld = nullptr;
    QLineEdit* m_edtStandingCharge = nullptr;
    QLineEdit* m_edtLevy = nullptr;
    QLineEdit* m_edtTaxPercent = nullptr;
    QComboBox* m_cmbTierPeriod = nullptr;
    QSpinBox* m_spinCycleStartDay = nullptr;
    QListWidget* m_lstVersions = nullptr;
    QDateEdit* m_dteNewVersion = nullptr;
    QDateEdit* m_dteReprice = nullptr;
    QLabel* m_lblRepriced = nullptr;
    QListWidget* m_lstHolidays = nullptr;
    QDateEdit* m_dteHoliday = nullptr;
    QComboBox* m_cmbHolidayDayType = nullptr;
    QLineEdit* m_edtIcsFile = nullptr;
};

} // namespace korvex
