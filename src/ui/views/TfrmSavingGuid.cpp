#include "ui/views/TfrmSavingGuid.h"
#include "core/common/Environment.h"
#include "core/common/Settings.h"
#include "core/views/FigureMeanings.h"
#include "core/views/UsageStatistics.h"
#include "ui/views/ViewControls.h"
#include <QDateEdit>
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

} // namespace

TfrmSavingGuid::TfrmSavingGuid(const ScreenContext& context, QWidget* parent)
    : ViewForm(ScreenId::SavingGuide, context, parent), m_words(LoadFigureWords())
{
    const QDate today = context.now().date();
    ViewLabel(this, QStringLiteral("lblUsageAnalysis"), Text("UsageAnalysis", "Usage Analysis"),
              QRect(kCaptionLeft, 104, 400, 26), 18);
    ViewLabel(this, QStringLiteral("lblFrom"), Text("From", "From"), QRect(kCaptionLeft, 144, 60, 20), 14);
    // Set before the change handlers are wired: the first setting reads nothing.
    m_start = DatePicker(this, QStringLiteral("dtpStart"), today.addMonths(-3), kCaptionLeft + 64);
    ViewLabel(this, QStringLiteral("lblTo"), Text("To", "To"), QRect(kCaptionLeft + 240, 144, 40, 20), 14);
    m_end = DatePicker(this, QStringLiteral("dtpEnd"), today, kCaptionLeft + 284);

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

    onView(m_start, &QDateEdit::dateChanged, QStringLiteral("dtpStartChange"), ViewPart::Panel,
           [this] { showPanel(); });
    onView(m_end, &QDateEdit::dateChanged, QStringLiteral("dtpEndChange"), ViewPart::Panel, [this] { showPanel(); });
}

void TfrmSavingGuid::addFigure(const QString& name, const QString& key, const QString& caption, int row)
{
    const int top = kFirstRow + row * kRowHeight;
    const QString captionName = QStringLiteral("lbl") + name.mid(3);
    ViewLabel(this, captionName, ReadResourceText(kSection, key, caption), QRect(kCaptionLeft, top + 4, 300, 22), 15);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setFont(ArialBold(15));
    edit->setStyleSheet(kFieldStyle);
    edit->setGeometry(kFigureLeft, top, 150, 30);
    // The guide's figures are the gateway's net: what the house took from the grid.
    ViewLabel(this, captionName + QStringLiteral("Unit"),
              UnitAndFlow(QStringLiteral("kWh"), MeaningOf(TFigure::GuideEnergy).Flow, m_words),
              QRect(kFigureLeft + 158, top + 4, 140, 22), 15);
    m_figures << edit;
}

void TfrmSavingGuid::showPanel()
{
    showGuide(BuildSavingGuide(Environment.GatewayId, m_start->date(), m_end->date()));
}

void TfrmSavingGuid::showPanelNoData()
{
    showGuide(SavingGuide(TUsageFigures()));
}

void TfrmSavingGuid::showGuide(const TSavingGuide& guide)
{
    const QString texts[] = {guide.AverageDaily, guide.HighestDay, guide.HighestWeek, guide.HighestMonth,
                             guide.LowestDay,    guide.LowestWeek, guide.LowestMonth};
    for (qsizetype i = 0; i < m_figures.size(); ++i)
        m_figures[i]->setText(texts[i]);
    m_highestDay->setText(guide.HighestDayDate);
    m_lowestDay->setText(guide.LowestDayDate);
}

bool TfrmSavingGuid::onMessage(const Message& message)
{
    return message.id != WM_DATA_STORED && ViewForm::onMessage(message);
}

void TfrmSavingGuid::btnEnergySavingTipsClick()
{
    context().navigator.openPopup(ScreenId::EnergySavingTips);
}

} // namespace korvex
