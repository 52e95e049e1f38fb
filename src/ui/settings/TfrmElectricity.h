#pragma once
#include "core/store/Appliances.h"
#include "ui/screen/ScreenForm.h"

class QTableWidget;
class QTableWidgetItem;
class QToolButton;

namespace korvex {

// The list of household appliances of the selected gateway: a grid over its
// Electricity table and a navigator that moves, inserts, deletes and posts rows. An
// edited row is stored when the current row changes, on post, when the screen hides
// and before another gateway's list replaces it.
class TfrmElectricity : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmElectricity(const ScreenContext& context, QWidget* parent = nullptr);

    enum class Navigate { First, Prior, Next, Last };
    void navigate(Navigate to);
    void nbInsertClick();
    void nbDeleteClick();
    void nbPostClick();
    void lblGuideClick();

protected:
    void FormShow() override;
    void FormHide() override;
    bool onMessage(const Message& message) override;

private:
    void openTable();
    void closeTable();
    void showRow(int row);
    void cellEdited(QTableWidgetItem* item);
    void rowLeft(int previousRow, int currentRow);
    void postPending();
    void enableNavigator();

    QTableWidget* m_grid = nullptr;
    QList<QToolButton*> m_navigator;
    // The gateway whose table is open; empty when none is.
    QString m_gatewayId;
    QList<TAppliance> m_rows; // one per grid row
    int m_pending = -1;       // the row being inserted or edited, not yet stored
    bool m_pendingChanged = false;
};

} // namespace korvex
