#pragma once
#include "core/tariff/TariffSettings.h"
#include "ui/screen/ScreenForm.h"
#include <QTime>
#include <array>

class QLineEdit;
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

// The tariff screen: the mode (simple, tiered, time of use), its prices on one page
// each, and the saved time-of-use rates on a 24-hour dial. The fields are loaded once,
// at creation; unsaved edits stay when the user leaves and comes back.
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
    std::array<QRadioButton*, 3> m_rdo{};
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
};

} // namespace korvex
