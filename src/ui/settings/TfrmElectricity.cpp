#include "ui/settings/TfrmElectricity.h"
#include "core/common/Environment.h"
#include "core/common/Logging.h"
#include "core/common/MessageService.h"
#include "core/common/Settings.h"
#include "core/common/TextUtils.h"
#include "core/store/DatabaseFiles.h"
#include "ui/kit/FormControls.h"
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>

namespace korvex {

namespace {

QString ElectricityText(const QString& key, const QString& defaultValue)
{
    return ReadResourceText(QStringLiteral("ElectricityForm"), key, defaultValue);
}

// The order is shared with the header labels and with the texts array in showRow; change all three
// together.
enum Column { ApplianceColumn, ConsumptionColumn, PowerColumn };

// The three columns (246 + 100 + 100), the row numbers and a scroll bar.
constexpr int kGridWidth = 478;
constexpr int kGridLeft = (kScreenWidth - kGridWidth) / 2;
constexpr Anchors kCentreTop{0.5, 0.5, 0, 0};

// The reverse of CellNumber: a missing value becomes an empty cell, not 0.
QString NumberText(const std::optional<double>& value)
{
    return value ? FormatDecimal(*value) : QString();
}

// An empty cell is no number; anything else must be one.
std::optional<double> CellNumber(const QString& text)
{
    // Blanks count as empty too, so clearing a cell removes the value instead of storing 0.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return ParseDouble(text);
}

// A navigator button, which Return and Enter press as Space does.
class NavigatorButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Auto-repeat is left to the base class, so holding Return down on the insert button does
        // not add row after row.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
            click();
            return;
        }
        QToolButton::keyPressEvent(event);
    }
};

// The grid, which hands in the text of a cell editor still open before its rows go:
// a gateway switch from the menu leaves the editor open (the menu takes the focus as a
// pop-up), and a hidden screen does not commit it either.
class ApplianceGrid : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

    void commitOpenEditor()
    {
        if (state() != EditingState)
            return;
        if (QWidget* editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

} // namespace

TfrmElectricity::TfrmElectricity(const ScreenContext& context, QWidget* parent)
    : ScreenForm(ScreenId::Electricity, context, parent)
{
    // The list stays in the middle of the screen and grows taller with it.
    SetAnchors(AddLabel(this, QStringLiteral("lblElectricityConsumptionOfHousehold"),
                        ElectricityText(QStringLiteral("ElectricityConsumptionOfHousehold"),
                                        QStringLiteral("Electricity consumption of household")),
                        QRect(kGridLeft, 100, 400, 26)),
               kCentreTop);
    auto* guide = new ClickableLabel(ElectricityText(QStringLiteral("Guide"), QStringLiteral("Guide")), this);
    guide->setObjectName(QStringLiteral("lblGuide"));
    guide->setGeometry(kGridLeft + kGridWidth - 60, 100, 60, 26);
    SetAnchors(guide, kCentreTop);
    guide->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    guide->setFont(ArialBold(13));
    guide->setStyleSheet(QStringLiteral("color: #35c2b0; text-decoration: underline;"));
    guide->setCursor(Qt::PointingHandCursor);
    on(guide, &ClickableLabel::clicked, QStringLiteral("lblGuideClick"), [this] { lblGuideClick(); });

    m_grid = new ApplianceGrid(0, 3, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setGeometry(kGridLeft, 135, kGridWidth, 360);
    SetAnchors(m_grid, {0.5, 0.5, 0, 1});
    m_grid->setHorizontalHeaderLabels({ElectricityText(QStringLiteral("Appliance"), QStringLiteral("Appliance")),
                                       ElectricityText(QStringLiteral("Consumption"), QStringLiteral("Consumption")),
                                       ElectricityText(QStringLiteral("Power"), QStringLiteral("Power"))});
    m_grid->setColumnWidth(ApplianceColumn, 246);
    m_grid->setColumnWidth(ConsumptionColumn, 100);
    m_grid->setColumnWidth(PowerColumn, 100);
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    on(m_grid, &QTableWidget::itemChanged, QStringLiteral("DBGrid1SetEditText"),
       [this](QTableWidgetItem* item) { cellEdited(item); });
    on(m_grid, &QTableWidget::currentCellChanged, QStringLiteral("DBGrid1CellChanged"),
       [this](int currentRow, int, int previousRow, int) { rowLeft(previousRow, currentRow); });

    auto* navigator = new QWidget(this);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    navigator->setGeometry(kGridLeft, 505, 7 * 34, 30);
    SetAnchors(navigator, {0.5, 0.5, 1, 1});
    struct Button {
        const char16_t* name;
        const char16_t* glyph;
        const char16_t* hint;
        void (TfrmElectricity::*click)();
    };
    static constexpr Button buttons[] = {
        {u"nbFirst", u"|◀", u"First record", nullptr},
        {u"nbPrior", u"◀", u"Prior record", nullptr},
        {u"nbNext", u"▶", u"Next record", nullptr},
        {u"nbLast", u"▶|", u"Last record", nullptr},
        {u"nbInsert", u"+", u"Insert record", &TfrmElectricity::nbInsertClick},
        {u"nbDelete", u"−", u"Delete record", &TfrmElectricity::nbDeleteClick},
        {u"nbPost", u"✓", u"Post edit", &TfrmElectricity::nbPostClick},
    };
    for (int i = 0; i < int(std::size(buttons)); ++i) {
        const Button& b = buttons[i];
        auto* button = new NavigatorButton(navigator);
        const QString name = QString::fromUtf16(b.name);
        button->setObjectName(name);
        button->setText(QString::fromUtf16(b.glyph));
        button->setToolTip(ElectricityText(name, QString::fromUtf16(b.hint)));
        button->setGeometry(i * 34, 0, 32, 28);
        // A press takes the focus from an open cell editor, which hands its text in first.
        button->setFocusPolicy(Qt::StrongFocus);
        m_navigator << button;
        if (b.click) {
            on(button, &QToolButton::clicked, name + QStringLiteral("Click"),
               [this, click = b.click] { (this->*click)(); });
        } else {
            on(button, &QToolButton::clicked, name + QStringLiteral("Click"),
               [this, to = Navigate(i)] { navigate(to); });
        }
    }
    enableNavigator();
}

void TfrmElectricity::FormShow()
{
    openTable();
}

void TfrmElectricity::FormHide()
{
    const auto close = qScopeGuard([this] { closeTable(); });
    static_cast<ApplianceGrid*>(m_grid)->commitOpenEditor();
    postPending();
}

bool TfrmElectricity::onMessage(const Message& message)
{
    if (message.id != WM_GATEWAY_CHANGED)
        return false;
    // The pending edit belongs to the list it was made in; the new gateway's list
    // replaces it whether or not that store succeeds.
    const auto reopen = qScopeGuard([this] { openTable(); });
    static_cast<ApplianceGrid*>(m_grid)->commitOpenEditor();
    postPending();
    return true;
}

void TfrmElectricity::openTable()
{
    // Closing first means that both early exits below leave an empty grid and disabled buttons.
    closeTable();
    const QString gatewayId = Environment.GatewayId;
    if (gatewayId.isEmpty())
        return; // no gateway, no list
    try {
        m_rows = ReadAppliances(gatewayId);
    } catch (const std::exception& e) {
        // The list stays empty; there is nothing the user could do about it here.
        WriteExceptionLog(handlerName(QStringLiteral("FormShow")) + QStringLiteral(" raise:'") + ErrorText(e) + u'\'');
        m_rows.clear();
        return;
    }
    // Set after the read has succeeded, because a filled m_gatewayId is what marks the table as
    // open.
    m_gatewayId = gatewayId;
    const QSignalBlocker quiet(m_grid);
    m_grid->setRowCount(int(m_rows.size()));
    for (int row = 0; row < int(m_rows.size()); ++row)
        showRow(row);
    if (!m_rows.isEmpty())
        m_grid->setCurrentCell(0, ApplianceColumn);
    enableNavigator();
}

void TfrmElectricity::closeTable()
{
    // Drops a pending edit without storing it; a caller that wants it kept calls postPending
    // first. With signals on, emptying the grid would reach rowLeft and could start a store
    // halfway through.
    const QSignalBlocker quiet(m_grid);
    m_grid->setRowCount(0);
    m_rows.clear();
    m_gatewayId.clear();
    m_pending = -1;
    m_pendingChanged = false;
    enableNavigator();
}

void TfrmElectricity::showRow(int row)
{
    const QSignalBlocker quiet(m_grid);
    const TAppliance& a = m_rows[row];
    const QString texts[] = {a.Appliance, NumberText(a.Consumption), NumberText(a.Power)};
    for (int column = 0; column < 3; ++column) {
        auto* item = m_grid->item(row, column);
        // New grid rows have no items yet. They are made here, and nbInsertClick relies on that
        // when it opens the editor on the first cell.
        if (!item) {
            item = new QTableWidgetItem;
            if (column != ApplianceColumn)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(row, column, item);
        }
        item->setText(texts[column]);
    }
}

void TfrmElectricity::cellEdited(QTableWidgetItem* item)
{
    const int row = item->row();
    if (row < 0 || row >= int(m_rows.size()))
        return;
    // The edit is made on a copy, so text that is no number leaves m_rows untouched and showRow
    // can restore the cell from it.
    TAppliance edited = m_rows[row];
    try {
        switch (item->column()) {
        case ApplianceColumn:
            edited.Appliance = item->text();
            break;
        case ConsumptionColumn:
            edited.Consumption = CellNumber(item->text());
            break;
        case PowerColumn:
            edited.Power = CellNumber(item->text());
            break;
        }
    } catch (...) {
        // The column holds numbers: the cell goes back to what it held.
        showRow(row);
        throw;
    }
    if (m_pending != row) {
        // One edit waits at a time: the one before is stored first. When the file
        // refuses it, that one stays pending and this cell goes back to what the file
        // holds, so the grid never shows an edit that nothing will store.
        try {
            postPending();
        } catch (...) {
            // The failed post may itself have removed a row, so the index is asked for again. With
            // row 1 pending but gone from the file and a cell of row 3 edited, row 1 is removed
            // and the item now sits in row 2, which is the one to restore.
            if (item->row() >= 0)
                showRow(item->row());
            throw;
        }
    }
    const int at = item->row(); // the post may have let a row before this one go
    m_rows[at] = edited;
    showRow(at);
    m_pending = at;
    m_pendingChanged = true;
}

// Moving between cells of one row stores nothing. When both previousRow and m_pending are −1,
// postPending is called but returns at once.
void TfrmElectricity::rowLeft(int previousRow, int currentRow)
{
    if (previousRow != currentRow && previousRow == m_pending)
        postPending();
}

// Stores the pending row, if there is one. RowId 0 means the file does not have the row yet:
// untouched it is dropped, otherwise it is inserted; other rows are updated. If the insert or
// update throws, m_pending stays set and the edit can be posted again.
void TfrmElectricity::postPending()
{
    if (m_pending < 0 || m_gatewayId.isEmpty())
        return;
    const int row = m_pending;
    TAppliance& a = m_rows[row];
    if (!m_pendingChanged && a.RowId == 0) {
        // An inserted row left as it came: nothing to store.
        m_pending = -1;
        const QSignalBlocker quiet(m_grid);
        m_grid->removeRow(row);
        m_rows.removeAt(row);
        enableNavigator();
        return;
    }
    if (a.RowId == 0) {
        // Keeping the new id makes the next edit of this row an update rather than a second
        // insert.
        a.RowId = InsertAppliance(m_gatewayId, a);
    } else if (!UpdateAppliance(m_gatewayId, a)) {
        // Deleted behind the list's back: the grid lets it go too, and says so.
        const QString name = a.Appliance;
        // The name is copied beforehand because a refers into m_rows and does not survive
        // removeAt.
        m_pending = -1;
        m_pendingChanged = false;
        const QSignalBlocker quiet(m_grid);
        m_grid->removeRow(row);
        m_rows.removeAt(row);
        throw StoreError(QStringLiteral("The appliance \"%1\" is no longer in the list").arg(name));
    }
    m_pending = -1;
    m_pendingChanged = false;
}

void TfrmElectricity::navigate(Navigate to)
{
    const int count = m_grid->rowCount();
    if (count == 0)
        return;
    // With no current cell this is −1, and Prior and Next both land on row 0.
    const int current = m_grid->currentRow();
    int row = 0;
    switch (to) {
    case Navigate::First:
        row = 0;
        break;
    case Navigate::Prior:
        row = std::max(current - 1, 0);
        break;
    case Navigate::Next:
        row = std::min(current + 1, count - 1);
        break;
    case Navigate::Last:
        row = count - 1;
        break;
    }
    // The move fires currentCellChanged, and through rowLeft that stores the row being left.
    m_grid->setCurrentCell(row, std::max(m_grid->currentColumn(), 0));
}

void TfrmElectricity::nbInsertClick()
{
    if (m_gatewayId.isEmpty())
        return;
    // Must come before the row index is taken: an untouched new row is removed here, which
    // shortens m_rows. If the post throws, no row is added.
    postPending();
    const int row = int(m_rows.size());
    m_rows.append(TAppliance{});
    m_grid->setRowCount(row + 1);
    showRow(row);
    m_pending = row;
    m_pendingChanged = false;
    {
        const QSignalBlocker quiet(m_grid); // the new row is already the pending one
        m_grid->setCurrentCell(row, ApplianceColumn);
    }
    enableNavigator();
    // Typing goes into the new row's first cell.
    m_grid->setFocus(Qt::OtherFocusReason);
    m_grid->editItem(m_grid->item(row, ApplianceColumn));
}

void TfrmElectricity::nbDeleteClick()
{
    const int row = m_grid->currentRow();
    if (m_gatewayId.isEmpty() || row < 0 || row >= int(m_rows.size()))
        return;
    if (!context().messages.confirm(ElectricityText(QStringLiteral("DeleteRecord"), QStringLiteral("Delete record?"))))
        return;
    // A row that was never stored has nothing to delete in the file. The file goes first: if it
    // throws, list and grid keep the row.
    if (m_rows[row].RowId != 0)
        DeleteAppliance(m_gatewayId, m_rows[row].RowId);
    if (m_pending == row) {
        m_pending = -1;
        m_pendingChanged = false;
    } else if (m_pending > row) {
        // Rows after the deleted one move up: with row 5 pending, deleting row 2 makes it row 4.
        --m_pending;
    }
    m_rows.removeAt(row);
    const QSignalBlocker quiet(m_grid); // the row left is gone, nothing of it to store
    m_grid->removeRow(row);
    enableNavigator();
}

void TfrmElectricity::nbPostClick()
{
    postPending();
}

void TfrmElectricity::lblGuideClick()
{
    context().navigator.openPopup(ScreenId::EnergySavingTips);
}

void TfrmElectricity::enableNavigator()
{
    // The moving buttons stay enabled for an open but empty table; navigate does nothing there.
    const bool open = !m_gatewayId.isEmpty();
    for (QToolButton* button : std::as_const(m_navigator))
        button->setEnabled(open);
}

} // namespace korvex
