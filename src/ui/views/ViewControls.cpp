/*
 * Builds the labels, buttons, summary panel and chart footer that view screens are put together
 * from. The widgets are children of the screen passed in, while EnergyPanelLabels and ChartFooter
 * only keep pointers to them and write new texts. Figures pass through SetFittedText, which fits
 * them to the label's width, and ShowComparison sets the arrow and its tip together. The footer
 * matches texts to labels by position alone, so AddDayEnergyLabels and DayEnergyTexts have to keep
 * the same order.
 */
#include "ui/views/ViewControls.h"
#include "core/common/Settings.h"
#include "ui/kit/Anchors.h"
#include "ui/kit/Chrome.h"
#include <QLabel>
#include <QToolButton>

namespace korvex {

QLabel* ViewLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry, int pixels,
                  const QColor& color)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setObjectName(name);
    label->setFont(ArialBold(pixels));
    QPalette palette = label->palette();
    // WindowText is the palette role a QLabel draws its text with.
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setGeometry(geometry);
    return label;
}

void SetFittedText(QLabel* label, const QString& text, int minPixels)
{
    // The size the label was made with, kept across texts.
    QVariant base = label->property("fittedFromPixels");
    // Only the first call records the size. A 32 pixel label shrunk to 20 for a long text
    // therefore starts from 32 again for the next one, instead of staying small.
    if (!base.isValid()) {
        base = label->font().pixelSize();
        label->setProperty("fittedFromPixels", base);
    }
    const int room = label->contentsRect().width() - 2 * label->margin();
    QFont font = label->font();
    int pixels = base.toInt();
    font.setPixelSize(pixels);
    // Goes down one pixel at a time and stops at minPixels even if the text is still too wide. A
    // label made smaller than minPixels, say 10 against 12, skips the loop and keeps its size.
    while (pixels > minPixels && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPixelSize(--pixels);
    label->setFont(font);
    // elidedText returns a text that fits unchanged, so the comparison below gives a tooltip only
    // to a shortened text and clears one left from before.
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, room);
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : PlainToolTip(text));
}

QString PlainToolTip(const QString& text)
{
    // An empty text stays empty because Qt shows no tooltip for it; wrapped in a paragraph it
    // would no longer be empty. Escaping keeps "<" a plain character, and the pre style keeps
    // spaces and line breaks.
    return text.isEmpty()
               ? QString()
               : QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QToolButton* ViewButton(QWidget* parent, const QString& name, const QString& glyph, const QRect& geometry)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(glyph);
    button->setFont(ArialBold(16));
    button->setStyleSheet(kViewButtonStyle);
    button->setCursor(Qt::PointingHandCursor);
    button->setGeometry(geometry);
    return button;
}

void ShowComparison(QLabel* arrow, QLabel* tip, std::optional<bool> higher, const QString& higherText,
                    const QString& lowerText)
{
    if (!higher) {
        arrow->clear();
        // The property names the picture on show, which the pixmap itself cannot tell, so it has
        // to change together with the pixmap.
        arrow->setProperty("pictureFile", QString());
        tip->clear();
        return;
    }
    const QString picture = *higher ? QStringLiteral("ArrowUp_Red.bmp") : QStringLiteral("ArrowDn_green.bmp");
    arrow->setPixmap(LoadPicture(picture));
    arrow->setProperty("pictureFile", picture);
    tip->setText(*higher ? higherText : lowerText);
}

// Takes 192 pixels downwards from top: the arrow, the lowest piece, starts at top + 160 and is 32
// high.
EnergyPanelLabels::EnergyPanelLabels(QWidget* parent, const QString& section, const QString& tipName, int top)
    : m_section(section)
{
    const auto text = [&](const char* key, const char* defaultValue) {
        return ReadResourceText(section, QString::fromLatin1(key), QString::fromLatin1(defaultValue));
    };
    m_caption = ViewLabel(parent, QStringLiteral("lblrToday"), text("SoFarToday", "SO FAR TODAY"),
                          QRect(40, top, 240, 20), 14, kViewCaption);
    m_today = ViewLabel(parent, QStringLiteral("lblEnergySoFarToday"), NoFigure, QRect(40, top + 22, 150, 40), 32);
    m_today->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_todayUnit =
        ViewLabel(parent, QStringLiteral("lblTodayUnit"), QStringLiteral("kWh"), QRect(194, top + 38, 96, 20), 14);
    ViewLabel(parent, QStringLiteral("lblrAverage"), text("Average", "Average"), QRect(40, top + 80, 240, 20), 14,
              kViewCaption);
    m_average = ViewLabel(parent, QStringLiteral("lblAverageEnergy"), NoFigure, QRect(40, top + 102, 150, 40), 32);
    m_average->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_averageUnit =
        ViewLabel(parent, QStringLiteral("lblAverageUnit"), QStringLiteral("kWh"), QRect(194, top + 118, 96, 20), 14);
    m_arrow = ViewLabel(parent, QStringLiteral("imgArrow"), QString(), QRect(40, top + 160, 32, 32), 12);
    m_arrow->setScaledContents(true);
    m_tip = ViewLabel(parent, tipName, QString(), QRect(80, top + 166, 210, 20), 13);
    // Has to come last: showNone reads and writes the labels made above.
    showNone();
}

void EnergyPanelLabels::showNone()
{
    // show() writes the caption and both units too, so they are read back from the labels first
    // and only the figures and the arrow go blank.
    TEnergyPanel none;
    none.Caption = m_caption->text();
    none.DayUnit = m_todayUnit->text();
    none.AverageUnit = m_averageUnit->text();
    show(none);
}

void EnergyPanelLabels::show(const TEnergyPanel& panel)
{
    SetFittedText(m_caption, panel.Caption, 10);
    SetFittedText(m_today, panel.DayEnergy);
    SetFittedText(m_todayUnit, panel.DayUnit, 10);
    SetFittedText(m_average, panel.AverageEnergy);
    SetFittedText(m_averageUnit, panel.AverageUnit, 10);
    ShowComparison(
        m_arrow, m_tip, panel.HigherThanAverage,
        ReadResourceText(m_section, QStringLiteral("HigherThanAverage"), QStringLiteral("HIGHER THAN AVERAGE")),
        ReadResourceText(m_section, QStringLiteral("LowerThanAverage"), QStringLiteral("LOWER THAN AVERAGE")));
}

ChartFooter::ChartFooter(QWidget* parent, const QRect& chart, int heightPercent) : m_parent(parent)
{
    const int height = chart.height() * heightPercent / 100;
    // QRect::bottom() is the last row inside, hence the + 1. A chart at top 100, 500 high, with 8
    // percent gives a height of 40 and a box from 560 to 599, flush with the chart's lower edge.
    m_box = QRect(chart.left(), chart.bottom() + 1 - height, chart.width(), height);
    auto* image2 = ViewLabel(parent, QStringLiteral("Image2"), QString(), m_box, 12);
    image2->setStyleSheet(QStringLiteral("background: rgba(16, 50, 74, 200); border-radius: 4px;"));
    // Over the chart's bottom margin as the chart grows.
    SetAnchors(image2, {0, 1, 1, 1});
    m_all << image2;
    hide();
}

void ChartFooter::addLabel(const QString& name, const QRect& place, const QColor& color)
{
    // The place is relative to the box, but the label is a child of the screen, so it is moved by
    // the box's corner. Hiding Image2 would not hide it.
    QLabel* label = ViewLabel(m_parent, name, QString(), place.translated(m_box.topLeft()), 13, color);
    // The first day's labels in the left half of the box, the second day's in the right one.
    const bool firstHalf = place.left() < m_box.width() / 2;
    SetAnchors(label, firstHalf ? Anchors{0, 0.5, 1, 1} : Anchors{0.5, 1, 1, 1});
    label->hide();
    m_all << label;
}

void ChartFooter::show(const QStringList& texts, bool visible)
{
    for (qsizetype i = 0; i < m_all.size(); ++i) {
        // Entry 0 is the background box, so text i - 1 belongs to label i. value() gives an empty
        // string past the end of the list, which is how hide() with no texts blanks the labels.
        if (i > 0)
            m_all[i]->setText(texts.value(i - 1));
        m_all[i]->setVisible(visible);
        // Raised in list order, the box comes first and the labels end up above it.
        if (visible)
            m_all[i]->raise();
    }
}

void AddDayEnergyLabels(ChartFooter& footer)
{
    // With a box 800 wide, half is 400: the first day's energy runs from 122 for 270 pixels and
    // ends 8 short of the middle, and the second day repeats this from 400. A half of 130 or less
    // would leave the energy labels no width.
    const int half = footer.size().width() / 2;
    const int height = footer.size().height();
    footer.addLabel(QStringLiteral("lblFirstDay"), QRect(12, 0, 110, height));
    footer.addLabel(QStringLiteral("lblFirstDayUsed"), QRect(122, 0, half - 130, height));
    footer.addLabel(QStringLiteral("lblSecondDay"), QRect(half + 12, 0, 110, height));
    footer.addLabel(QStringLiteral("lblSecondDayUsed"), QRect(half + 122, 0, half - 130, height));
}

QStringList DayEnergyTexts(const TDayEnergyFooter& footer)
{
    return {footer.FirstDay, footer.FirstDayEnergy, footer.SecondDay, footer.SecondDayEnergy};
}

} // namespace korvex
