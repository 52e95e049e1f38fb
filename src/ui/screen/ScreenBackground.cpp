#include "ui/screen/ScreenBackground.h"
#include "ui/kit/Chrome.h"
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>

namespace korvex {

namespace {

constexpr int kTopBand = 40;    // the strip's band, then the hairline
constexpr int kBottomBand = 52; // the button bar's band, under a faint line

QColor Teal(double alpha)
{
    return QColor(53, 194, 176, static_cast<int>(alpha * 255));
}

} // namespace

ScreenBackground::ScreenBackground(bool mainScreen, QWidget* parent) : QWidget(parent), m_main(mainScreen)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ScreenBackground::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = width(), h = height();
    QLinearGradient slate(0, 0, 0, h);
    slate.setColorAt(0, QColor(0x1d, 0x31, 0x3b));
    slate.setColorAt(1, QColor(0x13, 0x20, 0x28));
    p.fillRect(rect(), slate);

    // The glow: over the power buttons on the main screen, behind the title elsewhere.
    const double grown = std::max(double(w) / kScreenWidth, double(h) / kScreenHeight);
    const QPointF centre = m_main ? QPointF(w / 2.0, h / 2.0 - 15) : QPointF(190, 120);
    const double radius = (m_main ? 380 : 450) * (m_main ? grown : 1.0);
    QRadialGradient glow(centre, radius);
    glow.setColorAt(0, Teal(m_main ? 0.20 : 0.10));
    glow.setColorAt(1, Teal(0));
    p.fillRect(rect(), glow);

    p.setPen(QPen(QColor(255, 255, 255, 11), 2));
    p.setBrush(Qt::NoBrush);
    const QPointF rings(w - 121, h - 11);
    for (const int r : {180, 270, 360})
        p.drawEllipse(rings, r, r);

    p.setPen(Qt::NoPen);
    p.fillRect(QRect(0, 0, w, kTopBand), QColor(14, 23, 29, 199));
    p.fillRect(QRect(0, kTopBand, w, 1), Teal(0.55));
    p.fillRect(QRect(0, h - kBottomBand, w, kBottomBand), QColor(14, 23, 29, 140));
    p.fillRect(QRect(0, h - kBottomBand - 1, w, 1), QColor(255, 255, 255, 18));
}

} // namespace korvex
