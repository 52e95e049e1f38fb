#pragma once
#include "core/export/MailSender.h"
#include "ui/screen/ScreenForm.h"

class QDateEdit;
class QPushButton;
class QTableView;

namespace korvex {

class DataTableModel;
class DataTypeSelector;

// The data screen: lists the stored totals of the selected gateway for one resolution
// around a date, deletes one resolution's rows in a date range, exports the list as a
// workbook or CSV and opens it, and mails it as a workbook. The grid's table is the
// one the exports and the mail write, rebuilt after every delete.
class TfrmSystemData : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmSystemData(const ScreenContext& context, QWidget* parent = nullptr);

    // Fills the grid afresh for the resolution of lstDataType1 and the date of DateTimePicker1.
    void ShowData();

protected:
    void FormShow() override;
    bool onMessage(const Message& message) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildViewSection();
    void buildDeleteSection();
    void buildExportButtons();
    // Resolution selector 1 or 2, wired to its handlers; `chosen` takes the row picked.
    DataTypeSelector* selector(int number, const QRect& area, void (TfrmSystemData::*chosen)(int));
    QLabel* caption(const QString& name, const QString& key, const QString& text, const QRect& area, int pixels);
    QPushButton* button(const QString& name, const QString& key, const QString& text, const QRect& area);
    QDateEdit* datePicker(const QString& name, const QRect& area, const QDate& date);

    void btnDataTypeClick(DataTypeSelector* selector);
    void lstDataType1Click(int row);
    void lstDataType2Click(int row);
    void dtpToTimeChange();
    void btnApplyClick();
    void btnSaveToExcelClick();
    void btnSaveToCsvClick();
    void openExport(const QString& path);
    void btnSendToEmailClick();
    void mailSent(const TMailResult& result);
    void hideLists();

    DataTypeSelector* m_viewType = nullptr;   // lstDataType1
    DataTypeSelector* m_deleteType = nullptr; // lstDataType2
    QDateEdit* m_DateTimePicker1 = nullptr;
    QDateEdit* m_dtpFromTime = nullptr;
    QDateEdit* m_dtpToTime = nullptr;
    QTableView* m_dataGrid = nullptr;
    DataTableModel* m_table = nullptr;
    QPushButton* m_btnSendToEmail = nullptr;
    MailSender m_mail{QStringLiteral("SendToEmail")};
    QString m_mailing; // the attachment of the send running
};

} // namespace korvex
