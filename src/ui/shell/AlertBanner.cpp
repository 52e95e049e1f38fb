#include "ui/shell/AlertBanner.h"
#include "core/store/AlertRecords.h"
#include "ui/shell/Chrome.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace korvex {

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
    const QList<TAlertRecord> unseen = gatewayId.isEmpty() ? QList<TAlertRecord>() : UnseenAlerts(gatewayId);
    if (unseen.isEmpty())
        return;
    const TAlertRecord& newest = unseen.last();
    m_newestId = newest.Id;
    QString text = newest.RaisedAt.left(16) + QStringLiteral("  ") + newest.Text;
    if (unseen.size() > 1)
        text += QStringLiteral(" (and %1 more)").arg(unseen.size() - 1);
    m_lblAlert->setText(text);
    show();
    raise();
}

void AlertBanner::markSeen()
{
    if (m_newestId > 0)
        MarkAlertsSeen(m_gatewayId, m_newestId);
    refresh(m_gatewayId);
}

} // namespace korvex
