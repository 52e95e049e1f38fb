#pragma once
#include "ui/screen/ScreenForm.h"
#include <QPointer>
#include <QTimer>
#include <optional>

class QAction;
class QMenu;
class QProgressBar;
class QPushButton;

namespace korvex {

class AlertBanner;
class AlertMonitor;
class CollectionEngine;
class FormNote;
class TcpCommunication;

// The main screen: the last update time, the alerts not yet seen, the power buttons (total and up to three
// meters) that open the power-now screen, connect and disconnect, the collection
// timer with its progress bar, and the three pop-up menus every screen opens.
// Beside korvex-collect it only views: see viewBackgroundCollection.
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
    // Asked before the program ends (EXIT, the close picture, the window manager's
    // close): during a run, the disconnect question; Yes ends the run without storing.
    bool canClose();
    // The window beside korvex-collect, which holds the folder: Connect and Collect
    // Data are off and the COLLECT menu says why, "collected in the background"
    // stands where the progress bar runs, and each new LastUpdateTime of the gateway
    // (the collector writes it after each commit) refreshes the shown screen.
    void viewBackgroundCollection();
    // Reads the gateway's unseen alerts again (after each run, each minute, and when an
    // alert is raised).
    void showAlerts();
    // Shows each alert the window's own monitor raises at once.
    void followAlerts(AlertMonitor* monitor);

    // The SYSTEM menu, whose gateway items the LAN screen rebuilds.
    QMenu* popMenuSystem() const { return m_popMenuSystem; }

protected:
    void FormShow() override;
    bool onMessage(const Message& message) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void buildServiceButtons();
    void setConnectGlyph(const QString& picture);
    void showDisconnected();
    void onConnected();
    void onDisconnected();
    void onConnectionFailed(const QString& peer);
    void followBackgroundCollection();
    // Shows what the settings do not let a run use; the same text only once, until a
    // run starts or one is asked for.
    void showSettingsProblems(const QStringList& problems);
    // Shows the total and, with two meters or more, the first three meters' buttons.
    void layOutPowerButtons(int meters);
    void placePowerButtons();
    std::optional<double> latestPower(int meter) const;

    TcpCommunication& m_link;
    CollectionEngine& m_engine;
    QPointer<AlertMonitor> m_alertMonitor; // when this window collects
    QLabel* m_lblUpdateTime = nullptr;
    QLabel* m_lblShowUpdateTime = nullptr;
    QPushButton* m_btnPowerNow = nullptr;
    QList<QPushButton*> m_meterButtons;
    QList<QLabel*> m_powerLabels; // Total, Met1, Met2, Met3
    QPushButton* m_btnConnect = nullptr;
    QPushButton* m_btnDisconnect = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_lblBackground = nullptr;
    FormNote* m_lblLinkStatus = nullptr;
    AlertBanner* m_alerts = nullptr;
    QTimer m_timer1;
    QMenu* m_popMenuCollect = nullptr;
    QMenu* m_popMenuSystem = nullptr;
    QMenu* m_popMenuHelp = nullptr;
    QAction* m_menuConnect = nullptr;
    QAction* m_menuDisconnect = nullptr;
    int m_ticks = 0;
    bool m_secondGlyph = false;
    bool m_connectRequested = false;
    bool m_linkUp = false;
    bool m_viewer = false;
    QString m_settingsShown;
};

} // namespace korvex
