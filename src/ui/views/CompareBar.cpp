/*
 * Offers up to three comparison modes as check buttons with a line of text below, and holds the
 * mode in m_mode. offer decides by the period which buttons show and drops a mode that no longer
 * has one; click switches a mode on or off. Both end in showMode, which brings the buttons and the
 * line into step with m_mode.
 */
#include "ui/views/CompareBar.h"
#include "ui/kit/Chrome.h"
#include "ui/views/ViewControls.h"
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

namespace korvex {

namespace {

constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 26;
constexpr int kWidth = 3 * kButtonWidth + 2 * 5;
constexpr int kLinePixels = 12;
constexpr int kLeastLinePixels = 9;

const QString kCheckedStyle = QStringLiteral("QPushButton:checked { background: #35c2b0; color: #10324a; }");

QString PreviousCaption(std::optional<TPeriod> period)
{
    // Without a period the day's caption stands in; the button is hidden then, and for a year too.
    switch (period.value_or(TPeriod::Day)) {
    case TPeriod::Day:
        return QStringLiteral("Day before");
    case TPeriod::Week:
        return QStringLiteral("2 weeks before");
    case TPeriod::Month:
        return QStringLiteral("Month before");
    case TPeriod::Year:
        break;
    }
    return QStringLiteral("Year before");
}

} // namespace

CompareBar::CompareBar(QWidget* screen, const QPoint& topLeft)
{
    const struct {
        const char* name;
        TCompareMode mode;
        const char* caption;
    } rows[] = {
        {"btnComparePrevious", TCompareMode::PreviousPeriod, "Day before"},
        {"btnCompareYearBefore", TCompareMode::YearBefore, "Year before"},
        {"btnCompareEveryYear", TCompareMode::EveryYear, "Every year"},
    };
    // The order of the rows fixes the indexes 0 to 2 that offer uses, and m_modes runs parallel to
    // m_buttons.
    int left = topLeft.x();
    for (const auto& row : rows) {
        auto* button = new QPushButton(QString::fromLatin1(row.caption), screen);
        button->setObjectName(QString::fromLatin1(row.name));
        button->setFont(ArialBold(11));
        button->setStyleSheet(kViewButtonStyle + kCheckedStyle);
        button->setCursor(Qt::PointingHandCursor);
        button->setCheckable(true);
        button->setGeometry(left, topLeft.y(), kButtonWidth, kButtonHeight);
        left += kButtonWidth + 5;
        m_buttons << button;
        m_modes << row.mode;
    }
    m_line = ViewLabel(screen, QStringLiteral("lblComparison"), QString(),
                       QRect(topLeft.x(), topLeft.y() + kButtonHeight + 6, kWidth, 40), kLinePixels);
    m_line->setWordWrap(true);
    m_line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Needs the buttons and the line to exist; it hides them until a period is offered.
    offer(std::nullopt);
}

bool CompareBar::click(TCompareMode mode)
{
    // Clicking the active mode again turns it off: YearBefore on YearBefore gives None.
    m_mode = m_mode == mode ? TCompareMode::None : mode;
    showMode();
    return true;
}

void CompareBar::offer(std::optional<TPeriod> period)
{
    const bool year = period == TPeriod::Year;
    m_buttons[0]->setText(PreviousCaption(period));
    m_buttons[0]->setVisible(period && !year);
    m_buttons[1]->setVisible(period.has_value());
    m_buttons[2]->setVisible(year);
    // The buttons left shift up to the first place.
    int left = m_buttons[0]->x();
    for (QPushButton* button : std::as_const(m_buttons)) {
        // isHidden asks about the button alone; isVisible would be false for every button while
        // the screen is not shown.
        if (button->isHidden())
            continue;
        button->move(left, button->y());
        left += kButtonWidth + 5;
    }
    const qsizetype shown = m_modes.indexOf(m_mode);
    // None has no button, so `shown` is -1 then and must not be used as an index. EveryYear chosen
    // for a year falls back to None when a month is offered, while YearBefore survives.
    if (m_mode != TCompareMode::None && (!period || m_buttons[shown]->isHidden()))
        m_mode = TCompareMode::None;
    m_line->setVisible(period.has_value());
    showMode();
}

TCompareMode CompareBar::modeOf(const QPushButton* button) const
{
    // A button not in the bar has index -1, for which value() returns None.
    return m_modes.value(m_buttons.indexOf(button), TCompareMode::None);
}

void CompareBar::showLine(const QString& line)
{
    // A long line (so far, too little known on both sides) takes a smaller font rather
    // than lose its end below the label.
    QFont font = m_line->font();
    int pixels = kLinePixels;
    const QRect room = m_line->contentsRect();
    const auto height = [&] { return QFontMetrics(font).boundingRect(room, Qt::TextWordWrap, line).height(); };
    font.setPixelSize(pixels);
    // Each line starts again at 12 pixels, so a short one after a long one regains the full size.
    // A line that first fits at 10 is measured at 12, 11 and 10; at 9 the loop ends whether it
    // fits or not.
    while (pixels > kLeastLinePixels && height() > room.height())
        font.setPixelSize(--pixels);
    m_line->setFont(font);
    m_line->setText(line);
}

void CompareBar::showMode()
{
    // Set by hand because no button may be checked at all. setChecked does not emit clicked, so
    // this cannot count as a click.
    for (qsizetype i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(m_modes[i] == m_mode);
    if (m_mode == TCompareMode::None)
        m_line->clear();
}

} // namespace korvex
