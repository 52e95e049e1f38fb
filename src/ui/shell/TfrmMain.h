#pragma once
#include "ui/shell/ScreenForm.h"
#include <QTimer>

class QAction;
class QMenu;
class QProgressBar;
class QPushButton;

namespace korvex {

class CollectionEngine;
class TcpCommunication;

// The main screen: the last update time, the power buttons (total and up to three
// meters) that open the power-now screen, connect and disconnect, the collection
// timer with its progress bar, and the three pop-up menus every screen opens.
class TfrmMain : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmMain(const ScreenContext& context, QWidget* parent = nullptr);

    void ShowMainTexts();
    void btnPowerNowClick(QPushButton* button);
    void btnConnectClick();
    void btnDisconnectClick();
    void menuCollectDataClick();
    void menuKorvexHelpClick();
    void menuAboutClick();
    void imgLogoClick();
    void Timer1Timer();

    // The SYSTEM menu, whose gateway items the LAN screen rebuilds.
    QMenu* popMenuSystem() const { return m_popMenuSystem; }

protected:
    void FormShow() override;
    bool onMessage(const Message& message) override;

private:
    void buildControls();
    void buildMenus();
    void buildServiceButtons();
    void setConnectGlyph(const QString& picture);
    void showDisconnected();
    void onConnected();
    void onDisconnected();
    void onConnectionFailed(const QString& peer);
    double latestPower(int meter) const;

    TcpCommunication& m_link;
    CollectionEngine& m_engine;
    QLabel* m_lblUpdateTime = nullptr;
    QLabel* m_lblShowUpdateTime = nullptr;
    QPushButton* m_btnPowerNow = nullptr;
    QList<QPushButton*> m_meterButtons;
    QList<QLabel*> m_powerLabels; // Total, Met1, Met2, Met3
    QPushButton* m_btnConnect = nullptr;
    QPushButton* m_btnDisconnect = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QTimer m_timer1;
    QMenu* m_popMenuCollect = nullptr;
    QMenu* m_popMenuSystem = nullptr;
    QMenu* m_popMenuHelp = nullptr;
    QAction* m_menuConnect = nullptr;
    QAction* m_menuDisconnect = nullptr;
    bool m_secondGlyph = false;
    bool m_connectRequested = false;
    bool m_linkUp = false;
};

} // namespace korvex
