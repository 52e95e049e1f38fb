#pragma once
#include "core/store/Bill.h"
#include "ui/screen/ScreenForm.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableWidget;

namespace korvex {

// The bill of a billing period, to check against the supplier's: a cycle of the
// tariff's (from its start day of the month) or any days, the energy by rate, band or
// price, the standing charge, levy and tax and what the feed-in earned, priced with the
// tariff's versions (ComputeBill). The bill's own total, typed in, gives the difference
// in amount and per cent. The bill goes to CSV and to the workbook.
class TfrmBill : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmBill(const ScreenContext& context, QWidget* parent = nullptr);

    const TBill& bill() const { return m_bill; }

    void cmbPeriodChange(int index);
    void btnShowBillClick();
    void btnCompareClick();
    void btnBillCsvClick();
    void btnBillWorkbookClick();

protected:
    void FormShow() override;

private:
    void listCycles();
    void showBill();
    void openExport(const QString& path);
    // Whether a bill is shown to save; says so when none is.
    bool billShown();

    QComboBox* m_cmbPeriod = nullptr;
    QDateEdit* m_dtpFrom = nullptr;
    QDateEdit* m_dtpTo = nullptr;
    QTableWidget* m_tblBill = nullptr;
    QLabel* m_lblNote = nullptr;
    QLineEdit* m_edtBillTotal = nullptr;
    QLabel* m_lblDifference = nullptr;
    TBill m_bill;
};

} // namespace korvex
