#include "ui/views/TfrmEnergySavingTips.h"
#include "core/common/Settings.h"
#include "ui/shell/Chrome.h"
#include "ui/shell/Navigation.h"
#include <QMouseEvent>
#include <QPushButton>

namespace korvex {

namespace {

constexpr int kWidth = 940;
constexpr int kHeight = 560;

QString TipsText(const QString& key, const QString& defaultValue)
{
    return ReadResourceText(QStringLiteral("EnergySavingTips"), key, defaultValue);
}

// The band by which the page is dragged: more than 7 and at most 932 pixels from
// the left, more than 7 and at most 105 from the top.
bool InDragBand(const QPoint& p)
{
    return p.x() > 7 && p.x() <= 932 && p.y() > 7 && p.y() <= 105;
}

} // namespace

TfrmEnergySavingTips::TfrmEnergySavingTips(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmEnergySavingTips"));
    resize(kWidth, kHeight);
    CentreOnScreen(this);

    auto* background = new QLabel(this);
    background->setObjectName(QStringLiteral("imgBackground"));
    background->setGeometry(0, 0, kScreenWidth, kScreenHeight);
    background->setScaledContents(false);
    background->setPixmap(LoadPicture(QStringLiteral("ScreenBackground.png")));

    auto* title = new QLabel(TipsText(QStringLiteral("EnergySavingTips"), QStringLiteral("Energy Saving Tips")), this);
    title->setObjectName(QStringLiteral("lblEnergySavingTips"));
    title->setFont(ArialBold(20));
    title->setStyleSheet(QStringLiteral("color: #35c2b0;"));
    title->setGeometry(28, 40, 600, 30);

    auto* ok = new QPushButton(TipsText(QStringLiteral("OK"), QStringLiteral("OK")), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setGeometry(kWidth - 120, kHeight - 50, 90, 30);
    connect(ok, &QPushButton::clicked, this, &TfrmEnergySavingTips::btnOkClick);
}

bool TfrmEnergySavingTips::handleMessage(const Message&)
{
    return false;
}

void TfrmEnergySavingTips::btnOkClick()
{
    hide();
}

void TfrmEnergySavingTips::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (QWidget* opener = ActiveForm(); opener && opener != this) {
        resize(opener->width(), height());
        move(opener->x(), y());
    }
}

void TfrmEnergySavingTips::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        SetActiveForm(this);
}

void TfrmEnergySavingTips::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !InDragBand(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void TfrmEnergySavingTips::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    move(event->globalPosition().toPoint() - m_dragOffset);
}

void TfrmEnergySavingTips::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

} // namespace korvex
