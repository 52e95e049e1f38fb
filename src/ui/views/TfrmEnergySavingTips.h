#pragma once
#include "core/link/Messages.h"
#include <QWidget>

namespace korvex {

// The page of energy-saving tips, shown over the screen that opened it (which stays
// visible) with that screen's left position and width. It moves when dragged by
// its top band only.
class TfrmEnergySavingTips : public QWidget, public MessageReceiver {
    Q_OBJECT
public:
    explicit TfrmEnergySavingTips(QWidget* parent = nullptr);
    bool handleMessage(const Message& message) override;
    void btnOkClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_dragging = false;
    QPoint m_dragOffset;
};

} // namespace korvex
