#include "ui/shell/AlertBanner.h"
#include "core/store/AlertRecords.h"
#include "ui/kit/Chrome.h"
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace korvex {

namespace {

// Nothing longer than this fits the banner's lines.
constexpr qsizetype LongestShown = 2000;

// The line of the alert with its text cut short where the whole would not fit the room,
// so that its time and the count of the others stay in sight.
QString FittedLine(const QFontMetrics& metrics, const QRect& room, const QString& head, const QString& text,
                   const QString& tail, bool& cut)
{
    const auto fits = [&](const QString& line) {
        return metrics.boundingRect(room, Qt::TextWordWrap, line).height() <= room.height();
    };
    cut = !fits(head + text + tail);
    if (!cut)
        return head + text + tail;
    const QString ellipsis = QStringLiteral("\u2026");
    qsizetype low = 0, high = std::min(text.size(), LongestShown);
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (fits(head + text.left(middle) + ellipsis + tail))
            low = middle;
        else
            high = middle - 1;
    }
    return head + text.left(low) + ellipsis + tail;
}

} // namespace

AlertBanner::AlertBanner(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlAlert"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#pnlAlert { background: #5a2a1c; border: 1px solid #e0703c; border-radius: 4px; }"));
    m_lblAlert = new QLabel(this);
    m_lblAlert->setObjectName(QStringLiteral("lblAlert"));
    m_lblAlert->setTextFormat(Qt::PlainText); // the meter's description is the user's text
    m_lblAlert->setWordWrap(true);
    m_lblAlert->setFont(ArialBold(11));
    m_lblAlert->setStyleSheet(QStringLiteral("color: #fbe3d6; background: transparent;"));
    m_btnSeen = new QPushButton(QStringLiteral("Seen"), this);
    m_btnSeen->setObjectName(QStringLiteral("btnAlertSeen"));
    m_btnSeen->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 6, 4);
    row->addWidget(m_lblAlert, 1);
    row->addWidget(m_btnSeen);
    hide();
}

void AlertBanner::refresh(const QString& gatewayId)
{
    // No alert of the gateway shown before stays while this one's are read.
    m_gatewayId = gatewayId;
    m_newestId = 0;
    hide();
    const TUnseenAlerts unseen = gatewayId.isEmpty() ? TUnseenAlerts() : NewestUnseenAlert(gatewayId);
    if (!unseen.Newest)
        return;
    const TAlertRecord& newest = *unseen.Newest;
    m_newestId = newest.Id;
    show();
    raise();
    layout()->activate(); // the label's room, to fit the text in
    // The text is the file's: its line breaks would push the rest out of sight.
    const QString text = newest.Text.simplified();
    const QString tail = unseen.Count > 1 ? QStringLiteral(" (and %1 more)").arg(unseen.Count - 1) : QString();
    bool cut = false;
    m_lblAlert->setText(FittedLine(m_lblAlert->fontMetrics(), m_lblAlert->contentsRect(),
                                   newest.RaisedAt.left(16) + QStringLiteral("  "), text, tail, cut));
    m_lblAlert->setToolTip(
        cut ? QStringLiteral("<p>") + text.left(LongestShown).toHtmlEscaped() + QStringLiteral("</p>") : QString());
}

void AlertBanner::markSeen()
{
    if (m_newestId > 0)
        MarkAlertsSeen(m_gatewayId, m_newestId);
    refresh(m_gatewayId);
}

} // namespace korvex
