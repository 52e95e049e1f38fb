#include "ui/kit/Chrome.h"
#include "core/common/AppPaths.h"
#include "core/process/ProgramInfo.h"
#include <QApplication>
#include <QEnterEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPalette>
#include <QPixmapCache>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace korvex {

QString ProgramTitle()
{
    return QStringLiteral("Korvex V") + QString::fromLatin1(ProgramVersion);
}

void ApplyRoundedWindow(QWidget* window)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, window->width() - 1, window->height() - 1), 8, 8);
    window->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void CentreOnScreen(QWidget* window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const int left = int(std::lround((area.width() - window->width()) / 2.0));
    const int top = int(std::lround((area.height() - window->height()) / 2.0));
    window->move(area.left() + left, area.top() + top);
}

QFont ArialBold(int pixels)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

QPixmap LoadPicture(const QString& fileName)
{
    return LoadPicture(fileName, qApp->devicePixelRatio());
}

QPixmap LoadPicture(const QString& fileName, qreal pixelRatio)
{
    QString path = ResourceFilePath(QStringLiteral("images/") + fileName);
    if (pixelRatio > 1.0) {
        // Read with the pixel ratio its name gives.
        const qsizetype dot = fileName.lastIndexOf(u'.');
        const QString twice = ResourceFilePath(QStringLiteral("images/") + fileName.left(dot) + QStringLiteral("@2x")
                                               + fileName.mid(dot));
        if (QFileInfo::exists(twice))
            path = twice;
    }
    // Shared: every screen shows the same background, and one copy of it is enough.
    QPixmap picture;
    if (!QPixmapCache::find(path, &picture) && picture.load(path))
        QPixmapCache::insert(path, picture);
    return picture;
}

StripColours MainStripColours()
{
    // The platform's menu-bar colour stands for the highlight on the main screen.
    return {QColor(0, 0, 0), QApplication::palette().color(QPalette::Button)};
}

StripColours ScreenStripColours()
{
    return {QColor(0x1F, 0x5F, 0x8B), QColor(0xFF, 0xFF, 0xFF)};
}

void ClickableLabel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void ClickableLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    emit entered();
}

void ClickableLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    emit left();
}

bool WindowDrag::press(QWidget* window, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    event->accept();
    m_pressed = true;
    m_following = false;
    m_pressedAt = event->globalPosition().toPoint();
    m_offset = m_pressedAt - window->pos();
    return true;
}

bool WindowDrag::move(QWidget* window, QMouseEvent* event)
{
    if (!m_pressed)
        return false;
    event->accept();
    const QPoint at = event->globalPosition().toPoint();
    if (!m_following) {
        if ((at - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return true;
        // Started while the button is held, so the window manager sees the drag.
        if (window->windowHandle() && window->windowHandle()->startSystemMove()) {
            m_pressed = false;
            return true;
        }
        m_following = true;
    }
    window->move(at - m_offset);
    return true;
}

bool WindowDrag::release(QMouseEvent* event)
{
    if (!m_pressed)
        return false;
    event->accept();
    m_pressed = false;
    m_following = false;
    return true;
}

} // namespace korvex
