#pragma once
#include <QWidget>

class QLabel;
class QPushButton;

namespace korvex {

// The main screen's line of alerts: the newest one the user has not seen, with how many
// more wait behind it, and the button that marks them all seen (in the gateway's file,
// so korvex-collect and the next start know it too). Hidden while none waits.
class AlertBanner : public QWidget {
    Q_OBJECT
public:
    explicit AlertBanner(QWidget* parent);

    QPushButton* seenButton() const { return m_btnSeen; }
    // Reads the gateway's unseen alerts again.
    void refresh(const QString& gatewayId);
    // Marks what is shown seen and hides the line.
    void markSeen();

private:
    QLabel* m_lblAlert;
    QPushButton* m_btnSeen;
    QString m_gatewayId;
    qint64 m_newestId = 0;
};

} // namespace korvex
