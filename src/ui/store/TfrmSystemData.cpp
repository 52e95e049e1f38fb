/*
 * Builds the data screen from code and runs its viewing, deleting, exporting and mailing. Showing
 * the form, a gateway change, a new view date or a new view resolution leads to ShowData, which
 * reads a table into m_table and thereby into the grid. The exports and the mail take that table
 * as it stands and read nothing again. Deleting goes by its own selector and date range:
 * btnApplyClick plans, asks, deletes and then calls ShowData. A mail runs on after its click and
 * reports back through mailSent.
 */
#include "ui/store/TfrmSystemData.h"
#include "core/common/Environment.h"
#include "core/common/MessageService.h"
#include "core/common/MessageTips.h"
#include "core/common/Settings.h"
#include "core/export/CsvExport.h"
#include "core/export/DataDeletion.h"
#include "core/export/DataMail.h"
#include "core/export/DataTable.h"
#include "core/export/ExportFiles.h"
#include "core/export/WorkbookExport.h"
#include "ui/kit/DesktopOpen.h"
#include "ui/store/DataTableModel.h"
#include "ui/store/DataTypeSelector.h"
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

namespace korvex {

namespace {

QString DataText(const QString& key, const QString& text)
{
    return ReadResourceText(QStringLiteral("SystemData"), key, text);
}

// The light panels of the look, for the controls that hold values.
void UseLightPanel(QWidget* widget)
{
    // Starting from the widget's own palette keeps the roles that are not set here.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, QColor(0xf2, 0xf5, 0xf6));
    palette.setColor(QPalette::Window, QColor(0xf2, 0xf5, 0xf6));
    palette.setColor(QPalette::AlternateBase, QColor(0xe4, 0xeb, 0xee));
    palette.setColor(QPalette::Button, QColor(0xd5, 0xdf, 0xe3));
    for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(role, QColor(0x24, 0x34, 0x3d));
    palette.setColor(QPalette::Highlight, QColor(0x35, 0xc2, 0xb0));
    palette.setColor(QPalette::HighlightedText, QColor(0x0e, 0x17, 0x1d));
    widget->setPalette(palette);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    widget->setFont(font);
}

// Buttons in the accent colour; a delete in the colour of a warning.
QString ButtonStyle(const QString& colour, const QString& hover, const QString& pressed)
{
    // The disabled colours are the same for every button styled here; Send To Email shows them
    // while a mail is under way.
    return QStringLiteral("QPushButton { background: %1; color: #0e171d; border: none; border-radius: 6px; }"
                          "QPushButton:hover { background: %2; }"
                          "QPushButton:pressed { background: %3; }"
                          "QPushButton:disabled { background: #3a4a52; color: #8a98a0; }")
        .arg(colour, hover, pressed);
}

// "2011-03-01 to 2011-03-31", or the one period.
QString DeletionRange(const TDataDeletion& plan)
{
    if (plan.first == plan.last)
        return plan.first;
    return DataText(QStringLiteral("DeleteRange"), QStringLiteral("%1 to %2")).arg(plan.first, plan.last);
}

QString NothingToDelete(const TDataDeletion& plan, const QString& kind, const QString& gatewayId)
{
    // The three-argument arg() fills the places in one pass, so a text may order them freely and a
    // percent sign in an inserted value is not taken for a place.
    return DataText(QStringLiteral("DeleteNothing"),
                    QStringLiteral("Gateway %1 holds no %2 data for %3: nothing is deleted."))
        .arg(gatewayId, kind, DeletionRange(plan));
}

// What will go, whether part of it comes back, and the warning of the screen.
QString DeletionQuestion(const TDataDeletion& plan, const QString& kind, const QString& gatewayId)
{
    // One row has a text of its own without a place for the number; 31 rows fill %1 of the other.
    const QString rows = plan.rows == 1
                             ? DataText(QStringLiteral("DeleteOneRow"), QStringLiteral("1 row"))
                             : DataText(QStringLiteral("DeleteRows"), QStringLiteral("%1 rows")).arg(plan.rows);
    QString question =
        DataText(QStringLiteral("DeleteQuestion"), QStringLiteral("Delete %1 of %2 data, %3, of gateway %4?"))
            .arg(rows, kind, DeletionRange(plan), gatewayId);
    if (plan.comesBack)
        question += u'\n'
                    + DataText(QStringLiteral("DeleteComesBack"),
                               QStringLiteral("What the gateway still holds of this range comes back at the next "
                                              "collection."));
    return question + QStringLiteral("\n\n")
           + DataText(QStringLiteral("DeleteTip"),
                      QStringLiteral("Deleted data can't be recovered! Are you sure you want to delete it?"));
}

constexpr int kDayItem = 2; // both lists start at the day
constexpr int kLeft = 28;
// Left edge of the delete and export controls, and also the line by which the constructor tells
// them from the view section: a control of that section placed at 580 or beyond would be anchored
// to the right.
constexpr int kRight = 580;
constexpr int kExportsTop = 478;
constexpr int kFieldLeft = 700;
constexpr int kRowHeight = 24;

} // namespace

TfrmSystemData::TfrmSystemData(const ScreenContext& context, QWidget* parent)
    : ScreenForm(ScreenId::SystemData, context, parent)
{
    buildViewSection();
    buildDeleteSection();
    buildExportButtons();
    // A larger window shows more of the grid; the delete section stays at its right,
    // the exports at its bottom right.
    SetAnchors(m_dataGrid, anchors::Fill);
    // This needs the three sections built, as it goes by the position of the existing children.
    // Apply at 700, 254 is anchored to the right, Send To Email at 580, 520 to the bottom right,
    // and the view selector at 176 keeps its default.
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (control->x() >= kRight)
            SetAnchors(control, control->y() >= kExportsTop ? anchors::BottomRight : anchors::Right);
}

void TfrmSystemData::buildViewSection()
{
    caption(QStringLiteral("lblViewHistory"), QStringLiteral("ViewHistory"), QStringLiteral("View History"),
            {kLeft, 100, 140, kRowHeight}, 15);
    m_viewType = selector(1, {176, 100, 120, kRowHeight}, &TfrmSystemData::lstDataType1Click);
    m_DateTimePicker1 =
        datePicker(QStringLiteral("DateTimePicker1"), {312, 100, 130, kRowHeight}, context().now().date());
    // Up and down step the date; a date typed in is taken when it is complete.
    m_DateTimePicker1->setCalendarPopup(false);
    m_DateTimePicker1->setKeyboardTracking(false);

    m_table = new DataTableModel(this);
    m_dataGrid = new QTableView(this);
    m_dataGrid->setObjectName(QStringLiteral("dataGrid"));
    m_dataGrid->setModel(m_table);
    m_dataGrid->verticalHeader()->hide(); // column 0 numbers the rows
    m_dataGrid->verticalHeader()->setDefaultSectionSize(22);
    m_dataGrid->horizontalHeader()->setHighlightSections(false);
    m_dataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dataGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_dataGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_dataGrid->setAlternatingRowColors(true);
    UseLightPanel(m_dataGrid);
    // Every resolution's columns add up to the same width: the grid holds them and its scroll bar.
    int columns = 0;
    for (const TDataColumn& column : BuildDataTable(TDataResolution::Day, TDataCaptions(), {}).columns)
        columns += column.width;
    // The width adds the frame on both sides and a vertical scroll bar to the columns: with
    // columns of 480, a frame of 1 and a bar of 16 it is 498. The bottom, 134 + 418 = 552, is
    // level with that of Send To Email, 478 + 42 + 32.
    m_dataGrid->setGeometry(kLeft, 134,
                            columns + 2 * m_dataGrid->frameWidth()
                                + m_dataGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_dataGrid),
                            418);
    m_viewType->list()->raise(); // drops over the grid

    // Connected last, because ShowData uses the selector, the model and the grid, which have to
    // exist by then.
    on(m_DateTimePicker1, &QDateEdit::dateChanged, QStringLiteral("DateTimePicker1Change"), [this] { ShowData(); });
}

void TfrmSystemData::buildDeleteSection()
{
    caption(QStringLiteral("lblDeleteHistoryData"), QStringLiteral("DeleteHistoryData"),
            QStringLiteral("Delete History Data"), {kRight, 100, 360, kRowHeight}, 15);
    caption(QStringLiteral("lblDeleteFrom"), QStringLiteral("DeleteFrom"), QStringLiteral("Delete From"),
            {kRight, 140, 110, kRowHeight}, 13);
    caption(QStringLiteral("lblTo"), QStringLiteral("To"), QStringLiteral("To"), {kRight, 176, 110, kRowHeight}, 13);
    caption(QStringLiteral("lblDataType"), QStringLiteral("DataType"), QStringLiteral("Data Type"),
            {kRight, 212, 110, kRowHeight}, 13);
    // The range offered first ends two years back: on 2011-03-15 it runs from 2007-03-15 to
    // 2009-03-15.
    const QDate today = context().now().date();
    m_dtpFromTime = datePicker(QStringLiteral("dtpFromTime"), {kFieldLeft, 140, 150, kRowHeight}, today.addYears(-4));
    m_dtpToTime = datePicker(QStringLiteral("dtpToTime"), {kFieldLeft, 176, 150, kRowHeight}, today.addYears(-2));
    m_deleteType = selector(2, {kFieldLeft, 212, 150, kRowHeight}, &TfrmSystemData::lstDataType2Click);

    QPushButton* apply = button(QStringLiteral("btnApply"), QStringLiteral("Apply"), QStringLiteral("Apply"),
                                {kFieldLeft, 254, 150, 30});
    apply->setStyleSheet(ButtonStyle(QStringLiteral("#e0705f"), QStringLiteral("#ea8a7b"), QStringLiteral("#b9584a")));
    m_deleteType->list()->raise(); // drops over the button

    // Either date can turn the range round, so both pickers share the handler. It reads both, so
    // they are connected once both exist.
    for (QDateEdit* picker : {m_dtpFromTime, m_dtpToTime})
        on(picker, &QDateEdit::dateChanged, QStringLiteral("dtpToTimeChange"), [this] { dtpToTimeChange(); });
    on(apply, &QPushButton::clicked, QStringLiteral("btnApplyClick"), [this] { btnApplyClick(); });
}

void TfrmSystemData::buildExportButtons()
{
    QPushButton* excel = button(QStringLiteral("btnSaveToExcel"), QStringLiteral("SaveToExcel"),
                                QStringLiteral("Save To Excel"), {kRight, kExportsTop, 170, 32});
    // The two upper buttons, 170 wide with a gap of 20, together span the 360 of the one below.
    QPushButton* csv = button(QStringLiteral("btnSaveToCsv"), QStringLiteral("SaveToCsv"),
                              QStringLiteral("Save To CSV"), {kRight + 190, kExportsTop, 170, 32});
    m_btnSendToEmail = button(QStringLiteral("btnSendToEmail"), QStringLiteral("SendToEmail"),
                              QStringLiteral("Send To Email"), {kRight, kExportsTop + 42, 360, 32});
    on(excel, &QPushButton::clicked, QStringLiteral("btnSaveToExcelClick"), [this] { btnSaveToExcelClick(); });
    on(csv, &QPushButton::clicked, QStringLiteral("btnSaveToCsvClick"), [this] { btnSaveToCsvClick(); });
    on(m_btnSendToEmail, &QPushButton::clicked, QStringLiteral("btnSendToEmailClick"),
       [this] { btnSendToEmailClick(); });
    on(&m_mail, &MailSender::finished, QStringLiteral("SendToEmailFinished"),
       [this](const TMailResult& result) { mailSent(result); });
}

DataTypeSelector* TfrmSystemData::selector(int number, const QRect& area, void (TfrmSystemData::*chosen)(int))
{
    auto* selector = new DataTypeSelector(this, number, area);
    // The items are set before the handlers are connected and before the caller has stored the
    // pointer, so filling the list runs no handler of the screen.
    selector->setItems(DataTypeItems(), kDayItem);
    for (QWidget* part : std::initializer_list<QWidget*>{selector->label(), selector->button(), selector->list()})
        UseLightPanel(part);
    const QString n = QString::number(number);
    const QString opened = QStringLiteral("btnDataType") + n + QStringLiteral("Click");
    // The lambdas capture the selector itself, so one piece of wiring serves both; `chosen` is
    // what differs between them.
    const auto open = [this, selector] { btnDataTypeClick(selector); };
    on(selector->button(), &QToolButton::clicked, opened, open);
    on(selector->label(), &ClickableLabel::clicked, opened, open);
    // A click, or Return on the item under the keyboard.
    const QString picked = QStringLiteral("lstDataType") + n + QStringLiteral("Click");
    // One pick can raise both signals. The first closes the list through choose, and the handlers
    // ignore a pick that finds the list closed.
    const auto pick = [this, selector, chosen](QListWidgetItem* item) { (this->*chosen)(selector->list()->row(item)); };
    on(selector->list(), &QListWidget::itemClicked, picked, pick);
    on(selector->list(), &QListWidget::itemActivated, picked, pick);
    return selector;
}

QLabel* TfrmSystemData::caption(const QString& name, const QString& key, const QString& text, const QRect& area,
                                int pixels)
{
    auto* label = new QLabel(DataText(key, text), this);
    label->setObjectName(name);
    label->setGeometry(area);
    label->setFont(ArialBold(pixels));
    // The size also picks the colour: headings above 13 pixels take the accent, field captions the
    // light text colour.
    label->setStyleSheet(pixels > 13 ? QStringLiteral("color: #35c2b0;") : QStringLiteral("color: #eef3f5;"));
    return label;
}

QPushButton* TfrmSystemData::button(const QString& name, const QString& key, const QString& text, const QRect& area)
{
    auto* button = new QPushButton(DataText(key, text), this);
    button->setObjectName(name);
    button->setGeometry(area);
    button->setFont(ArialBold(13));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(ButtonStyle(QStringLiteral("#35c2b0"), QStringLiteral("#4fd3c1"), QStringLiteral("#1e8e82")));
    return button;
}

QDateEdit* TfrmSystemData::datePicker(const QString& name, const QRect& area, const QDate& date)
{
    // The date goes in through the constructor, before a caller can connect dateChanged, so the
    // starting value triggers nothing.
    auto* picker = new QDateEdit(date, this);
    picker->setObjectName(name);
    picker->setGeometry(area);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(true);
    UseLightPanel(picker);
    return picker;
}

void TfrmSystemData::FormShow()
{
    ShowData();
}

bool TfrmSystemData::onMessage(const Message& message)
{
    if (message.id != WM_GATEWAY_CHANGED)
        return false;
    // The grid still holds the previous gateway's rows at this point, and an export or mail would
    // write them; reading again puts the new gateway's table in place.
    ShowData();
    return true;
}

void TfrmSystemData::mousePressEvent(QMouseEvent* event)
{
    // The lists close by themselves only when they lose the focus, which a click on the bare form
    // need not cause.
    hideLists(); // a click on the free surface, which may also start a move
    ScreenForm::mousePressEvent(event);
}

void TfrmSystemData::ShowData()
{
    // Resolution, date and gateway are read at the moment of the call, so a caller must have made
    // its choice before: lstDataType1Click calls choose first.
    m_table->setTable(
        ReadDataTable(DataResolutionAt(m_viewType->index()), m_DateTimePicker1->date(), Environment.GatewayId));
    // The widths belong to the new table and are set after it is in the model, since another
    // resolution can divide the same total width differently.
    const QList<TDataColumn>& columns = m_table->table().columns;
    for (int c = 0; c < columns.size(); ++c)
        m_dataGrid->setColumnWidth(c, columns[c].width);
}

// Closing the other list first keeps a single one open; its highlight returns to its choice. The
// selector clicked then opens, or closes if it was open.
void TfrmSystemData::btnDataTypeClick(DataTypeSelector* selector)
{
    (selector == m_viewType ? m_deleteType : m_viewType)->hideList();
    selector->toggleList();
}

void TfrmSystemData::lstDataType1Click(int row)
{
    if (!m_viewType->isListShown())
        return; // the second half of a double click
    m_viewType->choose(row);
    ShowData();
}

void TfrmSystemData::lstDataType2Click(int row)
{
    // The same guard as for the first list. Nothing is read here: the resolution counts when Apply
    // is clicked.
    if (m_deleteType->isListShown())
        m_deleteType->choose(row);
}

// Runs for a change of either date, and it is the end that gives way: a start of 2010-05-01
// against an end of 2009-03-15 moves the end to 2010-05-01, and an end set before the start
// springs back to it. setDate raises dateChanged again, but the second run finds the dates equal
// and stops.
void TfrmSystemData::dtpToTimeChange()
{
    // The range never runs backwards.
    if (m_dtpFromTime->date() > m_dtpToTime->date())
        m_dtpToTime->setDate(m_dtpFromTime->date());
}

void TfrmSystemData::btnApplyClick()
{
    hideLists();
    if (Environment.GatewayId.isEmpty()) {
        context().messages.showMessage(MessageTips.MainConfigDevice);
        return;
    }
    const TDataResolution resolution = DataResolutionAt(m_deleteType->index());
    // Resolution and dates are held in locals, so the deletion gets the same ones the plan and the
    // question were made from.
    const QDate from = m_dtpFromTime->date(), to = m_dtpToTime->date();
    // The plan comes before the question because it supplies the row count and the range shown
    // there. No plan counts as a failure; a plan with 0 rows ends with a notice and without a
    // question.
    const std::optional<TDataDeletion> plan = PlanDataDeletion(Environment.GatewayId, resolution, from, to);
    if (!plan) {
        context().messages.showMessage(DataText(QStringLiteral("DeleteFailure"), QStringLiteral("Deleting failed!")));
        return;
    }
    // The enumerator's number serves as the row in the item list, so the order of TDataResolution
    // and of DataTypeItems must agree. value() gives an empty text for a number beyond the list.
    const QString kind = DataTypeItems().value(static_cast<int>(resolution));
    if (plan->rows == 0) {
        context().messages.showMessage(NothingToDelete(*plan, kind, Environment.GatewayId));
        return;
    }
    if (!context().messages.confirm(DeletionQuestion(*plan, kind, Environment.GatewayId)))
        return;
    const bool deleted = DeleteDataRange(Environment.GatewayId, resolution, from, to);
    // The grid never lists a row the file no longer holds, so no later export writes one.
    ShowData();
    // The failure is told after the grid has been read again, so the user sees behind the message
    // what is stored now.
    if (!deleted)
        context().messages.showMessage(DataText(QStringLiteral("DeleteFailure"), QStringLiteral("Deleting failed!")));
}

void TfrmSystemData::btnSaveToExcelClick()
{
    hideLists();
    // What is written is the table in the grid, not a new reading, so the file matches the screen.
    // It is opened only if the export reports success.
    if (ExportToExcel(m_table->table()))
        openExport(WorkbookPath());
}

void TfrmSystemData::btnSaveToCsvClick()
{
    hideLists();
    // As with the workbook: the table in the grid, and opened only after success.
    if (ExportToCsv(m_table->table()))
        openExport(CsvPath());
}

void TfrmSystemData::openExport(const QString& path)
{
    // The export worked: without a program to show it, the user learns where it is.
    if (!OpenWrittenFile(path))
        context().messages.showMessage(
            DataText(QStringLiteral("SavedNotOpened"), QStringLiteral("Saved to %1; no program on this computer is set "
                                                                      "to open it."))
                .arg(QDir::toNativeSeparators(path)));
}

void TfrmSystemData::btnSendToEmailClick()
{
    hideLists();
    // The gateway asked about is the one the table was read for, since the table is what gets
    // mailed.
    if (m_table->table().gatewayId.isEmpty()) {
        context().messages.showMessage(MessageTips.MainConfigDevice);
        return;
    }
    // What is mailed is the grid shown now, made into a workbook now, whatever an
    // export left in data/ before.
    const std::optional<TMailMessage> mail = DataTableMail(m_table->table());
    if (!mail)
        return;
    // The window and the gateway link stay live while it sends; one send at a time.
    if (m_mail.start(ReadMailSettings(), *mail)) {
        // Only a send that has started locks the button and replaces m_mailing. If start returns
        // false, the name kept for mailSent stays as it was. The button stays locked until
        // mailSent runs.
        m_btnSendToEmail->setEnabled(false);
        m_mailing = mail->attachmentName;
    }
}

void TfrmSystemData::mailSent(const TMailResult& result)
{
    // Unlocked before the outcome is looked at, so a failed send can be tried again too.
    m_btnSendToEmail->setEnabled(true);
    QString text = MailOutcomeText(result.outcome);
    // The name is added for a mail that went out: an attachment a.xlsx appends " [a.xlsx]". An
    // empty outcome text without it shows no message.
    if (result.outcome == TMailOutcome::Sent)
        text += QStringLiteral(" [") + m_mailing + u']'; // what went, named as in the mail
    if (!text.isEmpty())
        context().messages.showMessage(text);
}

// Called first by the buttons that act on the data, so no list stays open over a message. The
// choices stay; only the highlights return to them.
void TfrmSystemData::hideLists()
{
    m_viewType->hideList();
    m_deleteType->hideList();
}

} // namespace korvex
