#pragma once
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <QString>

class QMouseEvent;
class QWidget;

namespace korvex {

// The program window's title, "Korvex V2.0.1", from the one version of the build; About says the same.
QString ProgramTitle();

// Every full screen has the same size and shape.
inline constexpr int kScreenWidth = 981;
inline constexpr int kScreenHeight = 611;

// The rounded region of the window at its size: the rectangle (0,0)-(980,610) at the
// screens' own size, with corners of ellipse 16 x 16.
void ApplyRoundedWindow(QWidget* window);
// left := round((screen width - width) / 2), top likewise.
void CentreOnScreen(QWidget* window);

// A picture of images/ in the resource folder; a null pixmap when the file is
// missing or unreadable, so that the control shows nothing. Where the screens have
// more than one pixel per point, the picture drawn at twice the size (NAME@2x.EXT)
// when there is one: its pixel ratio is 2, so its size in points is the picture's
// (deviceIndependentSize(); size() counts pixels).
QPixmap LoadPicture(const QString& fileName);
QPixmap LoadPicture(const QString& fileName, qreal pixelRatio);

// The bold Arial of the screens' texts, at a pixel size.
QFont ArialBold(int pixels);

// Menu strip colours.
struct StripColours {
    QColor normal;
    QColor highlighted;
};
StripColours MainStripColours();
StripColours ScreenStripColours();
inline const QColor kStripTextNormal = QColor(0xFF, 0xFF, 0xFF);
inline const QColor kStripTextHighlighted = QColor(0x00, 0x00, 0xFF);

// A label that takes the mouse press itself (so it does not start a window move)
// and reports a click on release.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();
    void entered();
    void left();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

// Moves a window by a left press on its free surface and a drag beyond the drag
// distance (a plain click moves nothing): through the window manager where it can,
// elsewhere by following the mouse. Each returns true when it took the event.
class WindowDrag {
public:
    bool press(QWidget* window, QMouseEvent* event);
    bool move(QWidget* window, QMouseEvent* event);
    bool release(QMouseEvent* event);

private:
    bool m_pressed = false;
    bool m_following = false;
    QPoint m_pressedAt;
    QPoint m_offset;
};

} // namespace korvex
