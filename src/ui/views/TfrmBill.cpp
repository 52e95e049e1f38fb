/*
 * Computes the bill of a span of days, shows it in a table, compares its total with one typed in
 * and saves it. The two date fields decide which days are billed; the period list is a way to fill
 * them, and its last entry stands for days set by hand. showBill stores its result in m_bill, and
 * the comparison and both exports read that stored bill without computing again. Because list and
 * dates update each other, signals are blocked wherever code, not the user, sets one of them.
 */
#include "ui/views/TfrmBill.h"
#include "core/common/Environment.h"
#include "core/common/MessageService.h"
#include "core/common/Settings.h"
#include "core/common/TextUtils.h"
#include "core/export/BillExport.h"
#include "core/export/CsvExport.h"
#include "core/export/ExportFiles.h"
#include "core/export/WorkbookExport.h"
#include "core/tariff/TariffRules.h"
#include "ui/kit/DesktopOpen.h"
#include "ui/kit/FieldChecks.h"
#include "ui/kit/FormControls.h"
#include "ui/views/ViewControls.h"
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <cmath>

namespace korvex {

namespace {

const QString kSection = QStringLiteral("BillForm");
constexpr int kCycles = 13; // the cycle of today and the twelve before it

QString BillText(const char16_t* key, const char16_t* defaultValue)
{
    return ReadResourceText(kSection, QString::fromUtf16(key), QString::fromUtf16(defaultValue));
}

QString DayText(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& text, const QRect& at)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFont(ArialBold(13));
    button->setStyleSheet(kViewButtonStyle);
    button->setCursor(Qt::PointingHandCursor);
    button->setGeometry(at);
    return button;
}

// The flags leave out editing, so a cell can be selected and copied from but not changed.
QTableWidgetItem* Cell(const QString& text, bool number, bool bold = false)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (bold) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
    }
    return item;
}

} // namespace

TfrmBill::TfrmBill(const ScreenContext& context, QWidget* parent) : ScreenForm(ScreenId::Bill, context, parent)
{
    constexpr int top = 96;
    ViewLabel(this, QStringLiteral("lblBillPeriod"), BillText(u"Period", u"Billing period"),
              QRect(30, top + 3, 130, 22), 14);
    m_cmbPeriod = AddList(this, QStringLiteral("cmbPeriod"), QRect(160, top, 250, 28), false);
    m_dtpFrom = AddDatePicker(this, QStringLiteral("dtpFrom"), QRect(420, top, 120, 28));
    m_dtpTo = AddDatePicker(this, QStringLiteral("dtpTo"), QRect(550, top, 120, 28));
    QPushButton* show =
        Button(this, QStringLiteral("btnShowBill"), BillText(u"Show", u"Show"), QRect(680, top, 80, 28));

    m_tblBill = new QTableWidget(0, 5, this);
    m_tblBill->setObjectName(QStringLiteral("tblBill"));
    m_tblBill->setGeometry(30, 136, 730, 330);
    m_tblBill->setHorizontalHeaderLabels({BillText(u"Line", u"Line"), BillText(u"Quantity", u"Quantity"),
                                          BillText(u"Unit", u"Unit"), BillText(u"UnitPrice", u"Unit price"),
                                          BillText(u"Amount", u"Amount")});
    m_tblBill->verticalHeader()->hide();
    m_tblBill->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tblBill->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 5; ++c)
        m_tblBill->setColumnWidth(c, 100);
    m_tblBill->setStyleSheet(QStringLiteral("QTableWidget { background: #f2f5f6; color: #24343d; border-radius: 4px; }"
                                            "QHeaderView::section { background: #1e8e82; color: #eef3f5; border: none;"
                                            " padding: 4px; }"));
    m_lblNote = ViewLabel(this, QStringLiteral("lblBillNote"), QString(), QRect(30, 472, 730, 40), 13, kViewCaption);
    m_lblNote->setWordWrap(true);

    ViewLabel(this, QStringLiteral("lblBillTotal"), BillText(u"BillTotal", u"Your bill's total"),
              QRect(780, 136, 180, 22), 14);
    m_edtBillTotal = AddEdit(this, QStringLiteral("edtBillTotal"), QRect(780, 162, 120, 28));
    QPushButton* compare =
        Button(this, QStringLiteral("btnCompare"), BillText(u"Compare", u"Compare"), QRect(780, 198, 120, 28));
    m_lblDifference = ViewLabel(this, QStringLiteral("lblDifference"), QString(), QRect(780, 232, 190, 66), 13);
    m_lblDifference->setWordWrap(true);
    QPushButton* csv =
        Button(this, QStringLiteral("btnBillCsv"), BillText(u"SaveCsv", u"Save as CSV"), QRect(780, 400, 150, 28));
    QPushButton* workbook = Button(this, QStringLiteral("btnBillWorkbook"),
                                   BillText(u"SaveWorkbook", u"Save as workbook"), QRect(780, 436, 150, 28));

    // The dates have to be set first, as showBill reads the days from them and not from the list.
    on(m_cmbPeriod, &QComboBox::currentIndexChanged, QStringLiteral("cmbPeriodChange"), [this](int index) {
        cmbPeriodChange(index);
        showBill();
    });
    // A day chosen by hand makes the period the days chosen; the page shows their bill,
    // so that what is saved is the bill of the days it shows.
    for (QDateEdit* day : {m_dtpFrom, m_dtpTo})
        on(day, &QDateEdit::dateChanged, QStringLiteral("dtpDayChange"), [this] {
            // Without the block, selecting the last entry would run the list's own handler and
            // compute the bill a second time.
            const QSignalBlocker keep(m_cmbPeriod);
            m_cmbPeriod->setCurrentIndex(m_cmbPeriod->count() - 1);
            showBill();
        });
    on(show, &QPushButton::clicked, QStringLiteral("btnShowBillClick"), [this] { btnShowBillClick(); });
    on(compare, &QPushButton::clicked, QStringLiteral("btnCompareClick"), [this] { btnCompareClick(); });
    on(csv, &QPushButton::clicked, QStringLiteral("btnBillCsvClick"), [this] { btnBillCsvClick(); });
    on(workbook, &QPushButton::clicked, QStringLiteral("btnBillWorkbookClick"), [this] { btnBillWorkbookClick(); });
}

// listCycles comes first because it sets the dates that showBill reads. It does so with signals
// blocked, so the bill is computed once, here.
void TfrmBill::FormShow()
{
    listCycles();
    showBill();
}

void TfrmBill::listCycles()
{
    // The cycles follow the start day saved on the tariff screen, which may have changed.
    const QSignalBlocker keep(m_cmbPeriod);
    // Read before clear, which resets the index to -1. What is kept is the position, not the days:
    // once a new cycle has begun, the same position means a later cycle than before.
    const int chosen = m_cmbPeriod->currentIndex();
    m_cmbPeriod->clear();
    const QDate today = context().now().date();
    QDate day = today;
    for (int i = 0; i < kCycles; ++i) {
        // Suppose the cycle runs from the 15th to the 14th and today is the 20th: from is the
        // 15th, to is the 20th, and the entry is marked as unfinished because to is before end.
        const auto [from, end] = BillingCycleOf(Environment.Tariff.Calendar, day);
        // The cycle under way is billed up to today: the days ahead have no use yet, nor a charge.
        const QDate to = std::min(end, today);
        // The two days travel with the entry as its data, and cmbPeriodChange reads them from
        // there; the text is for display.
        m_cmbPeriod->addItem(DayText(from) + QStringLiteral(" to ") + DayText(to)
                                 + (to < end ? BillText(u"SoFar", u", so far") : QString()),
                             QVariantList{from, to});
        // The day before this cycle's first day belongs to the cycle before, so the list runs
        // backwards without gaps or overlaps.
        day = from.addDays(-1);
    }
    // Has to stay the last entry and carry no days: other methods find it at count - 1, and
    // cmbPeriodChange knows it by its missing data.
    m_cmbPeriod->addItem(BillText(u"DaysChosen", u"The days chosen"));
    // With the last entry chosen, the dates set by hand are left alone. Otherwise the dates are
    // filled again from the new cycles; on the first show the index is -1, which max turns into 0,
    // the cycle of today.
    if (chosen == m_cmbPeriod->count() - 1)
        m_cmbPeriod->setCurrentIndex(chosen);
    else
        cmbPeriodChange(std::max(0, chosen));
}

// Called by the list's handler and by listCycles, so it sets the index itself. It leaves the bill
// alone; the caller shows it.
void TfrmBill::cmbPeriodChange(int index)
{
    // A blocker restores the state it found, so when listCycles has already blocked the list, it
    // stays blocked after this returns.
    const QSignalBlocker keepPeriod(m_cmbPeriod);
    m_cmbPeriod->setCurrentIndex(index);
    const QVariantList days = m_cmbPeriod->itemData(index).toList();
    if (days.size() != 2)
        return; // the days chosen: as they stand
    // Setting a date would otherwise run the handler for days chosen by hand, which moves the list
    // to its last entry and shows a bill with just one of the two dates changed.
    const QSignalBlocker keepFrom(m_dtpFrom), keepTo(m_dtpTo);
    m_dtpFrom->setDate(days[0].toDate());
    m_dtpTo->setDate(days[1].toDate());
}

// Checks the order of the days to give the user a reason. showBill makes the same check silently,
// since a date change can pass through a reversed span before the other date is set.
void TfrmBill::btnShowBillClick()
{
    FieldChecks checks(context().messages);
    checks.refuse(m_dtpTo, BillText(u"To", u"The last day"), [this]() -> std::optional<QString> {
        if (m_dtpTo->date() < m_dtpFrom->date())
            return BillText(u"ToBeforeFrom", u"%1 is before the first day, %2")
                .arg(DayText(m_dtpTo->date()), DayText(m_dtpFrom->date()));
        return std::nullopt;
    });
    if (checks.passed())
        showBill();
}

void TfrmBill::showBill()
{
    // Nothing of the bill before stays, should this one fail.
    m_bill = TBill{};
    m_tblBill->setRowCount(0);
    m_lblNote->clear();
    m_lblDifference->clear();
    // A reversed span leaves the table empty and m_bill without a valid first day, which is how
    // billShown knows there is nothing to save.
    if (m_dtpTo->date() < m_dtpFrom->date())
        return;
    if (!Environment.GatewayId.isEmpty())
        m_bill = ComputeBill(CurrentTariff(), Environment.GatewayId, m_dtpFrom->date(), m_dtpTo->date());
    // One row more than the bill has lines, for the total. Without a gateway the bill has no lines
    // and the total row stands alone.
    m_tblBill->setRowCount(int(m_bill.Lines.size()) + 1);
    int row = 0;
    for (const TBillLine& line : m_bill.Lines) {
        // Decimals go by the unit: 30 days show as 30, an amount of 12.5 as 12.50, and other
        // quantities such as 12.3456 as 12.346.
        const QString quantity = line.Unit == u"day"      ? QString::number(qRound64(line.Quantity))
                                 : line.Unit == u"amount" ? QString::number(line.Quantity, 'f', 2)
                                                          : QString::number(line.Quantity, 'f', 3);
        m_tblBill->setItem(row, 0, Cell(line.Line, false));
        m_tblBill->setItem(row, 1, Cell(quantity, true));
        m_tblBill->setItem(row, 2, Cell(line.Unit, false));
        m_tblBill->setItem(row, 3, Cell(UnitPriceText(line.UnitPrice), true));
        m_tblBill->setItem(row, 4, Cell(QString::number(line.Amount, 'f', 2), true));
        ++row;
    }
    m_tblBill->setItem(row, 0, Cell(BillText(u"Total", u"Total"), false, true));
    for (int c = 1; c < 4; ++c)
        m_tblBill->setItem(row, c, Cell(QString(), true));
    m_tblBill->setItem(row, 4,
                       Cell(QString::number(m_bill.Total, 'f', 2) + u' ' + Environment.CurrencySign, true, true));

    QStringList notes;
    // The gateway is checked first, because without one the bill has no days to count. The number
    // of days includes both ends: from the 1st to the 30th daysTo gives 29, and one is added.
    if (Environment.GatewayId.isEmpty())
        notes << BillText(u"NoGateway", u"No gateway is chosen.");
    else if (m_bill.DaysWithoutUse > 0)
        notes << BillText(u"DaysWithoutUse", u"%1 of the %2 days hold no stored use: the bill lacks their energy.")
                     .arg(m_bill.DaysWithoutUse)
                     .arg(m_bill.From.daysTo(m_bill.To) + 1);
    if (m_bill.BaseRateHours > 0.0)
        notes << BillText(u"BaseRateHours", u"%1 hours priced at the base rate: no imported price covered them.")
                     .arg(FormatDecimal(RoundHalfEven(m_bill.BaseRateHours, 2)));
    notes << BillText(u"PricedWith", u"Priced with the tariff's versions in force on each day; the standing charge, "
                                     u"levy and tax are the bill's alone.");
    m_lblNote->setText(notes.join(u' '));
}

// Compares with the stored bill, so the total typed in is set against the figures in the table. A
// text that does not pass the check leaves the difference shown before in place.
void TfrmBill::btnCompareClick()
{
    double theirs = 0.0;
    FieldChecks checks(context().messages);
    checks.namedDecimal(m_edtBillTotal, BillText(u"BillTotal", u"Your bill's total"), m_edtBillTotal->text(), theirs);
    if (!checks.passed())
        return;
    // Rounded before use, so sign, amount and percentage agree. With a total of 104.50 against
    // 100.00 the line ends in +4.50 (+4.50 %). A minus comes with the number itself, so just the
    // plus is added.
    const double difference = RoundHalfEven(m_bill.Total - theirs, 2);
    QString text = BillText(u"Difference", u"Korvex %1, the bill %2: %3")
                       .arg(QString::number(m_bill.Total, 'f', 2), QString::number(theirs, 'f', 2),
                            (difference > 0 ? QStringLiteral("+") : QString()) + QString::number(difference, 'f', 2));
    // A typed total of zero has no percentage and would divide by zero. Dividing by the absolute
    // value keeps the sign right for a credit: -90 against -100 gives +10.00 and +10.00 %, not
    // -10.00 %.
    if (theirs != 0.0)
        text += QStringLiteral(" (%1%2 %)")
                    .arg(difference > 0 ? QStringLiteral("+") : QString())
                    .arg(QString::number(difference / std::abs(theirs) * 100.0, 'f', 2));
    m_lblDifference->setText(text);
}

// The order of the conditions counts: without a bill nothing is written, and when writing fails
// nothing is opened. The workbook button works the same way.
void TfrmBill::btnBillCsvClick()
{
    if (billShown() && WriteCsvExport(BillCsv(m_bill)))
        openExport(CsvPath());
}

void TfrmBill::btnBillWorkbookClick()
{
    if (billShown() && ExportToExcel(BillTable(m_bill)))
        openExport(WorkbookPath());
}

// A valid first day marks a computed bill, as showBill resets m_bill before it does anything else.
// When there is none, the user is told here, so callers need no message of their own.
bool TfrmBill::billShown()
{
    if (m_bill.From.isValid())
        return true;
    context().messages.showMessage(
        BillText(u"NoBillToSave", u"There is no bill to save: show the bill of the days first."));
    return false;
}

// The file is already written at this point, so a failure to open it loses nothing; the message
// gives the path in the system's own notation so that the user can find it.
void TfrmBill::openExport(const QString& path)
{
    if (!OpenWrittenFile(path))
        context().messages.showMessage(
            BillText(u"SavedNotOpened", u"Saved to %1; no program on this computer is set to open it.")
                .arg(QDir::toNativeSeparators(path)));
}

} // namespace korvex
