#pragma once
#include <QWidget>

namespace korvex {

// The background of a full screen, drawn at whatever size the window has: the slate
// gradient with a soft teal glow (in the middle on the main screen, at the top left on
// the others), faint rings about the bottom right corner, the dark band under the menu
// strip with its teal hairline, and the band of the button bar. The bands keep their
// height; what lies between them grows with the window.
class ScreenBackground : public QWidget {
    Q_OBJECT
public:
    ScreenBackground(bool mainScreen, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_main;
};

} // namespace korvex
