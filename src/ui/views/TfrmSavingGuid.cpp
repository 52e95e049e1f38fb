/*
 * Shows usage figures between two dates, and on a second page the always-on load and solar
 * figures. Both pages are filled together by showPanel, whichever is visible, so switching with
 * showPage reads no data. Changing either date runs showPanel again. The usage page has fixed
 * fields whose texts are replaced, while the insights page is emptied and rebuilt because its
 * number of rows varies.
 */
#include "ui/views/TfrmSavingGuid.h"
#include "core/common/Environment.h"
#include "core/common/Settings.h"
#include "core/views/FigureMeanings.h"
#include "core/views/UsageStatistics.h"
#include "ui/views/ViewControls.h"
#include <QDateEdit>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace korvex {

namespace {

const QString kSection = QStringLiteral("SavingGuideForm");

QString Text(const char* key, const char* defaultValue)
{
    return ReadResourceText(kSection, QString::fromLatin1(key), QString::fromLatin1(defaultValue));
}

constexpr int kCaptionLeft = 120;
constexpr int kFigureLeft = 440;
constexpr int kFirstRow = 200;
constexpr int kRowHeight = 40;

const QString kFieldStyle = QStringLiteral("QLineEdit { background: #f2f5f6; color: #24343d; border: 1px solid #9fb3bd;"
                                           " border-radius: 3px; padding: 0 4px; }");

// Both pickers share the row at y 140, so the caller gives the left edge alone.
QDateEdit* DatePicker(QWidget* parent, const QString& name, const QDate& date, int left)
{
    auto* picker = new QDateEdit(date, parent);
    picker->setObjectName(name);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(false); // up and down buttons
    picker->setFont(ArialBold(14));
    picker->setGeometry(left, 140, 150, 28);
    return picker;
}

QPushButton* PageButton(QWidget* parent, const QString& name, const QString& caption, int left)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFont(ArialBold(13));
    button->setStyleSheet(kViewButtonStyle);
    button->setCursor(Qt::PointingHandCursor);
    button->setGeometry(left, 100, 190, 28);
    return button;
}

// The label becomes a child of the grid's own widget, which is how showInsights finds it again to
// delete it. Its rectangle is empty because the grid places it. A span above 1 lets a heading or a
// long value run across several columns without widening the first.
void AddCell(QGridLayout* grid, int row, int column, const QString& text, int pixels = 13,
             const QColor& color = kViewText, int span = 1)
{
    QLabel* label = ViewLabel(grid->parentWidget(), QStringLiteral("lblInsight%1_%2").arg(row).arg(column), text,
                              QRect(), pixels, color);
    grid->addWidget(label, row, column, 1, span);
}

} // namespace

TfrmSavingGuid::TfrmSavingGuid(const ScreenContext& context, QWidget* parent)
    : ViewForm(ScreenId::SavingGuide, context, parent), m_words(LoadFigureWords())
{
    // The range starts as the last three months. addMonths falls back to the month's last day when
    // needed: from 31 May it gives 28 or 29 February.
    const QDate today = context.now().date();
    ViewLabel(this, QStringLiteral("lblUsageAnalysis"), Text("UsageAnalysis", "Usage Analysis"),
              QRect(kCaptionLeft, 104, 400, 26), 18);
    ViewLabel(this, QStringLiteral("lblFrom"), Text("From", "From"), QRect(kCaptionLeft, 144, 60, 20), 14);
    // Set before the change handlers are wired: the first setting reads nothing.
    m_start = DatePicker(this, QStringLiteral("dtpStart"), today.addMonths(-3), kCaptionLeft + 64);
    ViewLabel(this, QStringLiteral("lblTo"), Text("To", "To"), QRect(kCaptionLeft + 240, 144, 40, 20), 14);
    m_end = DatePicker(this, QStringLiteral("dtpEnd"), today, kCaptionLeft + 284);

    // The calls run in row order, since addFigure appends to m_figures and showGuide fills that
    // list by index.
    addFigure(QStringLiteral("edtAverageDailyConsumption"), QStringLiteral("AverageDailyConsumption"),
              QStringLiteral("Average daily consumption"), 0);
    addFigure(QStringLiteral("edtHighestEverDay"), QStringLiteral("HighestEverDay"), QStringLiteral("Highest ever day"),
              1);
    addFigure(QStringLiteral("edtHighestEverWeek"), QStringLiteral("HighestEverWeek"),
              QStringLiteral("Highest ever week"), 2);
    addFigure(QStringLiteral("edtHighestEverMonth"), QStringLiteral("HighestEverMonth"),
              QStringLiteral("Highest ever month"), 3);
    addFigure(QStringLiteral("edtLowestEverDay"), QStringLiteral("LowestEverDay"), QStringLiteral("Lowest ever day"),
              4);
    addFigure(QStringLiteral("edtLowestEverWeek"), QStringLiteral("LowestEverWeek"), QStringLiteral("Lowest ever week"),
              5);
    addFigure(QStringLiteral("edtLowestEverMonth"), QStringLiteral("LowestEverMonth"),
              QStringLiteral("Lowest ever month"), 6);
    // The two dates stand in the rows of the highest day (row 1, y 244) and the lowest day (row 4,
    // y 364), to the right of the units.
    const QColor red(0xFF, 0x40, 0x40);
    m_highestDay = ViewLabel(this, QStringLiteral("lblHighestDay"), QString(),
                             QRect(kFigureLeft + 300, kFirstRow + kRowHeight + 4, 120, 22), 15, red);
    m_lowestDay = ViewLabel(this, QStringLiteral("lblLowestDay"), QString(),
                            QRect(kFigureLeft + 300, kFirstRow + 4 * kRowHeight + 4, 120, 22), 15, red);

    auto* tips = new QPushButton(Text("EnergySavingTips", "Energy saving tips"), this);
    tips->setObjectName(QStringLiteral("btnEnergySavingTips"));
    tips->setFont(ArialBold(14));
    tips->setStyleSheet(kViewButtonStyle);
    tips->setCursor(Qt::PointingHandCursor);
    tips->setGeometry(kFigureLeft + 220, 140, 200, 30);
    on(tips, &QPushButton::clicked, QStringLiteral("btnEnergySavingTipsClick"), [this] { btnEnergySavingTipsClick(); });

    // Everything below the dates but the tips' button belongs to the usage page.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->y() >= kFirstRow && child != tips)
            m_usagePage << child;
    // Lies over the place of the usage figures, as showPage shows one and hides the other. It is
    // made after the loop above has gathered the usage page, so it cannot be counted among those
    // widgets.
    m_insightsPage = new QWidget(this);
    m_insightsPage->setObjectName(QStringLiteral("pnlInsights"));
    m_insightsPage->setGeometry(kCaptionLeft, kFirstRow - 10, 760, 360);
    auto* grid = new QGridLayout(m_insightsPage);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(6);
    // Keeps the cells packed in the top left corner; otherwise a short table would be spread over
    // the whole 760 by 360 area.
    grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_btnUsage =
        PageButton(this, QStringLiteral("btnGuideUsage"), Text("UsageAnalysis", "Usage Analysis"), kFigureLeft + 20);
    m_btnInsights =
        PageButton(this, QStringLiteral("btnGuideInsights"), QStringLiteral("Always-on and solar"), kFigureLeft + 220);
    on(m_btnUsage, &QPushButton::clicked, QStringLiteral("btnGuideUsageClick"), [this] { showPage(false); });
    on(m_btnInsights, &QPushButton::clicked, QStringLiteral("btnGuideInsightsClick"), [this] { showPage(true); });
    // Needs the gathered usage widgets, the insights page and both buttons, so it comes after all
    // of them.
    showPage(false);

    // Either picker leads to showPanel, which reads both dates afresh, so the handlers need not
    // pass the new date on.
    onView(m_start, &QDateEdit::dateChanged, QStringLiteral("dtpStartChange"), ViewPart::Panel,
           [this] { showPanel(); });
    onView(m_end, &QDateEdit::dateChanged, QStringLiteral("dtpEndChange"), ViewPart::Panel, [this] { showPanel(); });
}

void TfrmSavingGuid::addFigure(const QString& name, const QString& key, const QString& caption, int row)
{
    const int top = kFirstRow + row * kRowHeight;
    // Dropping the three letters "edt" gives the caption's name: edtHighestEverDay becomes
    // lblHighestEverDay, and its unit lblHighestEverDayUnit. A name with another length of prefix
    // would be cut wrongly.
    const QString captionName = QStringLiteral("lbl") + name.mid(3);
    ViewLabel(this, captionName, ReadResourceText(kSection, key, caption), QRect(kCaptionLeft, top + 4, 300, 22), 15);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    // The field displays a result and takes no typing, though its text can still be selected and
    // copied.
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setFont(ArialBold(15));
    edit->setStyleSheet(kFieldStyle);
    edit->setGeometry(kFigureLeft, top, 150, 30);
    // The guide's figures are the gateway's net: what the house took from the grid.
    ViewLabel(this, captionName + QStringLiteral("Unit"),
              UnitAndFlow(QStringLiteral("kWh"), MeaningOf(TFigure::GuideEnergy).Flow, m_words),
              QRect(kFigureLeft + 158, top + 4, 140, 22), 15);
    // The position in this list ties the field to its text in showGuide.
    m_figures << edit;
}

void TfrmSavingGuid::showPanel()
{
    // The guide and the solar figures follow the two dates. The always-on figures take no dates
    // but need the tariff and currency sign for their cost.
    showGuide(BuildSavingGuide(Environment.GatewayId, m_start->date(), m_end->date()));
    showInsights(GuideAlwaysOn(Environment.GatewayId, Environment.Tariff, Environment.CurrencySign),
                 GuideSolar(Environment.GatewayId, m_start->date(), m_end->date()));
}

void TfrmSavingGuid::showPanelNoData()
{
    // Default figures go through the same SavingGuide conversion as real ones, so the fields are
    // overwritten and no earlier result stays on view.
    showGuide(SavingGuide(TUsageFigures()));
    // With no meters and no solar, the insights page keeps its title and column heads and nothing
    // below them.
    showInsights({}, std::nullopt);
}

void TfrmSavingGuid::showPage(bool insights)
{
    // The button of the page on view is disabled, so it marks the current page and the other one
    // is the one to press.
    for (QWidget* widget : std::as_const(m_usagePage))
        widget->setVisible(!insights);
    m_insightsPage->setVisible(insights);
    m_btnUsage->setEnabled(insights);
    m_btnInsights->setEnabled(!insights);
}

void TfrmSavingGuid::showInsights(const QList<TGuideAlwaysOn>& alwaysOn, const std::optional<TGuideSolar>& solar)
{
    // The cast holds because the constructor gave this page a QGridLayout; another kind of layout
    // there would break it.
    auto* grid = static_cast<QGridLayout*>(m_insightsPage->layout());
    // findChildren returns a list of its own, so deleting while looping does not disturb it.
    // Deleting a label also takes it out of the grid, and doing it at once means the new labels
    // can reuse the same names and cells.
    for (QLabel* label : m_insightsPage->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        delete label;
    // Counts the next free grid row. The title takes row 0 and the heads row 1, so with two meters
    // their lines are rows 2 and 3 and the solar heading lands in row 4.
    int row = 0;
    AddCell(grid, row++, 0, QStringLiteral("Always-on load: the lowest 1 % of each meter's last 48 hours"), 15,
            kViewText, 5);
    const QString heads[] = {QStringLiteral("Meter"), QStringLiteral("Now"), QStringLiteral("A year"),
                             QStringLiteral("Costs a year"), QStringLiteral("By month")};
    for (int c = 0; c < 5; ++c)
        AddCell(grid, row, c, heads[c], 12, kViewCaption);
    ++row;
    for (const TGuideAlwaysOn& line : alwaysOn) {
        // Same order as the heads above; the two arrays and the bound of 5 must change together.
        const QString cells[] = {line.Meter, line.Power, line.YearEnergy, line.YearCost, line.Trend};
        for (int c = 0; c < 5; ++c)
            AddCell(grid, row, c, cells[c]);
        ++row;
    }
    // No solar result means the page ends after the meters.
    if (!solar)
        return;
    AddCell(grid, row++, 0,
            QStringLiteral("Solar from %1 to %2")
                .arg(m_start->date().toString(Qt::ISODate), m_end->date().toString(Qt::ISODate)),
            15, kViewText, 5);
    const std::pair<QString, QString> rows[] = {{QStringLiteral("Used at home"), solar->SelfConsumed},
                                                {QStringLiteral("Self-sufficiency"), solar->SelfSufficiency},
                                                {QStringLiteral("From the grid"), solar->Imported},
                                                {QStringLiteral("To the grid"), solar->Exported}};
    for (const auto& [caption, value] : rows) {
        // The caption and its value share a row, so the row moves on with the second cell. After
        // the loop it points at the free row that the note below uses.
        AddCell(grid, row, 0, caption, 13, kViewCaption);
        AddCell(grid, row++, 1, value, 13, kViewText, 4);
    }
    if (!solar->Known.isEmpty())
        AddCell(grid, row, 0, solar->Known, 12, QColor(0xFF, 0x40, 0x40), 5);
}

void TfrmSavingGuid::showGuide(const TSavingGuide& guide)
{
    // The order matches the addFigure calls in the constructor: average, highest day, week and
    // month, then lowest day, week and month. The loop runs over the fields, so a field added
    // there needs its text here at the same place, or the index would pass the end of the array.
    const QString texts[] = {guide.AverageDaily, guide.HighestDay, guide.HighestWeek, guide.HighestMonth,
                             guide.LowestDay,    guide.LowestWeek, guide.LowestMonth};
    for (qsizetype i = 0; i < m_figures.size(); ++i)
        m_figures[i]->setText(texts[i]);
    m_highestDay->setText(guide.HighestDayDate);
    m_lowestDay->setText(guide.LowestDayDate);
}

bool TfrmSavingGuid::onMessage(const Message& message)
{
    // For WM_DATA_STORED the test fails first, so the base never sees the message and the result
    // is false. Other messages go to the base, and its answer is returned.
    return message.id != WM_DATA_STORED && ViewForm::onMessage(message);
}

void TfrmSavingGuid::btnEnergySavingTipsClick()
{
    context().navigator.openPopup(ScreenId::EnergySavingTips);
}

} // namespace korvex
