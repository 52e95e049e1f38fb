#include "ui/shell/TfrmMain.h"
#include "core/alerts/AlertMonitor.h"
#include "core/collect/CollectionEngine.h"
#include "core/collect/CollectionSettings.h"
#include "core/collect/InstanceLock.h"
#include "core/common/Environment.h"
#include "core/common/MessageService.h"
#include "core/common/MessageTips.h"
#include "core/common/SettingKeys.h"
#include "core/common/Settings.h"
#include "core/link/Protocol.h"
#include "core/link/connection/TcpCommunication.h"
#include "core/store/SingleValues.h"
#include "core/views/FigureMeanings.h"
#include "ui/kit/DesktopOpen.h"
#include "ui/kit/FormNote.h"
#include "ui/shell/AlertBanner.h"
#include "ui/shell/GatewayMenu.h"
#include "ui/shell/Navigation.h"
#include "ui/shell/PowerButton.h"
#include "ui/views/TfrmPowerNow.h"
#include "ui/views/ViewControls.h"
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

namespace korvex {

namespace {

QString MainText(const QString& key, const QString& defaultValue)
{
    return ReadResourceText(QStringLiteral("MainForm"), key, defaultValue);
}

constexpr int kPowerButtonSize = 80 * kGlyphScale + 8;
constexpr int kPowerRowTop = 200;
constexpr int kPowerSpacing = 215;
constexpr int kMaxMeterButtons = 3;

// A power button without a value, as before its first figure.
void ClearPowerButton(QPushButton* button)
{
    button->setIcon(QIcon());
    button->setAccessibleName(QString());
}

} // namespace

TfrmMain::TfrmMain(const ScreenContext& context, QWidget* parent)
    : ScreenForm(ScreenId::Main, context, parent), m_link(context.link), m_engine(context.engine)
{
    buildControls();
    buildMenus();
    buildServiceButtons();
    BuildGatewayMenu(m_popMenuSystem);
    LoadEnvironment();
    ShowMainTexts();
    LoadMessageTips();

    m_timer1.setObjectName(QStringLiteral("Timer1"));
    m_timer1.setParent(this);
    m_timer1.setInterval(1000);
    on(&m_timer1, &QTimer::timeout, QStringLiteral("Timer1Timer"), [this] { Timer1Timer(); });
    m_timer1.start();

    // What a run cannot use is said once the window is up, and no run starts on it.
    QTimer::singleShot(0, this, [this] {
        guarded(QStringLiteral("FormCreate"),
                [this] { showSettingsProblems(CollectionSettingsProblems(Environment.GatewayId)); });
    });
    on(&m_engine, &CollectionEngine::collectionEnded, QStringLiteral("CollectionEnded"),
       [this](const CollectionResult& result) {
           if (result.outcome == CollectionResult::Outcome::SettingsRefused)
               showSettingsProblems(result.message.split(u'\n'));
           else
               m_settingsShown.clear();
       });
    on(&m_link, &TcpCommunication::connected, QStringLiteral("LinkConnected"), [this] { onConnected(); });
    on(&m_link, &TcpCommunication::disconnected, QStringLiteral("LinkDisconnected"), [this] { onDisconnected(); });
    on(&m_link, &TcpCommunication::connectionFailed, QStringLiteral("LinkFailed"),
       [this](const QString& peer, const QString&) { onConnectionFailed(peer); });
}

void TfrmMain::buildControls()
{
    auto* logo = new ClickableLabel(this);
    logo->setObjectName(QStringLiteral("imgLogo"));
    // Fitted into the top band.
    logo->setGeometry(16, 2, 200, 36);
    const QPixmap picture = LoadPicture(QStringLiteral("Logo.png"));
    QPixmap fitted = picture.scaledToHeight(qRound(36 * picture.devicePixelRatio()), Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(picture.devicePixelRatio());
    logo->setPixmap(fitted);
    logo->setCursor(Qt::PointingHandCursor);
    on(logo, &ClickableLabel::clicked, QStringLiteral("imgLogoClick"), [this] { imgLogoClick(); });

    // Their texts come from resource.ini and Network.ini, whose "<" is no markup.
    m_lblUpdateTime = new QLabel(this);
    m_lblUpdateTime->setTextFormat(Qt::PlainText);
    m_lblUpdateTime->setObjectName(QStringLiteral("lblUpdateTime"));
    m_lblUpdateTime->setFont(ArialBold(13));
    m_lblUpdateTime->setStyleSheet(QStringLiteral("color: #8a98a0;"));
    m_lblUpdateTime->setGeometry(40, 66, 170, 20);
    m_lblShowUpdateTime = new QLabel(this);
    m_lblShowUpdateTime->setTextFormat(Qt::PlainText);
    m_lblShowUpdateTime->setObjectName(QStringLiteral("lblShowUpdateTime"));
    m_lblShowUpdateTime->setFont(ArialBold(13));
    m_lblShowUpdateTime->setStyleSheet(QStringLiteral("color: #eef3f5;"));
    m_lblShowUpdateTime->setGeometry(210, 66, 220, 20);

    const auto powerButton = [this](const QString& name, const QString& hint, const QString& caption,
                                    const QString& labelName) {
        auto* button = new QPushButton(this);
        button->setObjectName(name);
        button->setFlat(true);
        button->setToolTip(PlainToolTip(hint));
        button->setFixedSize(kPowerButtonSize, kPowerButtonSize);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        on(button, &QPushButton::clicked, QStringLiteral("btnPowerNowClick"),
           [this, button] { btnPowerNowClick(button); });
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setText(caption);
        label->setObjectName(labelName);
        label->setFont(ArialBold(16));
        label->setStyleSheet(QStringLiteral("color: #eef3f5;"));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setFixedSize(160, 24);
        return std::pair{button, label};
    };
    auto [total, totalLabel] =
        powerButton(QStringLiteral("btnPowerNow"), QString(), QStringLiteral("Total"), QStringLiteral("lblTotal"));
    m_btnPowerNow = total;
    m_powerLabels << totalLabel;
    for (int n = 1; n <= kMaxMeterButtons; ++n) {
        const QString met = QStringLiteral("Met%1").arg(n);
        auto [button, label] = powerButton(QStringLiteral("btn") + met, met, met, QStringLiteral("lbl") + met);
        button->hide();
        label->hide();
        m_meterButtons << button;
        m_powerLabels << label;
    }

    auto* panel1 = new QWidget(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setGeometry(24, 566, 84, 40);
    SetAnchors(panel1, anchors::Bottom);
    const auto glyphButton = [panel1](const QString& name, int left, const QString& hint) {
        auto* button = new QPushButton(panel1);
        button->setObjectName(name);
        button->setFlat(true);
        button->setGeometry(left, 2, 36, 36);
        button->setIconSize(QSize(32, 32));
        button->setToolTip(PlainToolTip(hint));
        button->setCursor(Qt::PointingHandCursor);
        return button;
    };
    const auto menuText = [](const QString& key) { return ReadResourceText(QStringLiteral("Menu"), key, key); };
    m_btnConnect = glyphButton(QStringLiteral("btnConnect"), 0, menuText(QStringLiteral("Connect")));
    m_btnDisconnect = glyphButton(QStringLiteral("btnDisconnect"), 44, menuText(QStringLiteral("Disconnect")));
    setConnectGlyph(QStringLiteral("connect.bmp"));
    m_btnDisconnect->setIcon(QIcon(LoadPicture(QStringLiteral("Disconnect.bmp"))));
    on(m_btnConnect, &QPushButton::clicked, QStringLiteral("btnConnectClick"), [this] { btnConnectClick(); });
    on(m_btnDisconnect, &QPushButton::clicked, QStringLiteral("btnDisconnectClick"), [this] { btnDisconnectClick(); });

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar->setGeometry(390, 578, 200, 14);
    SetAnchors(m_progressBar, anchors::BottomCentre);
    m_progressBar->setRange(0, 100);
    m_progressBar->setTextVisible(false);
    m_progressBar->hide();

    // A connection that was made is said here; one that fails has its box.
    m_lblLinkStatus = new FormNote(this, QStringLiteral("lblLinkStatus"), QRect(116, 571, 270, 28));

    m_alerts = new AlertBanner(this);
    m_alerts->setGeometry(40, 100, 900, 44);
    on(m_alerts->seenButton(), &QPushButton::clicked, QStringLiteral("btnAlertSeenClick"),
       [this] { m_alerts->markSeen(); });

    m_lblBackground = new QLabel(this);
    m_lblBackground->setObjectName(QStringLiteral("lblCollectedInBackground"));
    m_lblBackground->setFont(ArialBold(13));
    m_lblBackground->setStyleSheet(QStringLiteral("color: #35c2b0;"));
    m_lblBackground->setGeometry(390, 571, 420, 28);
    SetAnchors(m_lblBackground, anchors::BottomCentre);
    m_lblBackground->hide();
}

void TfrmMain::buildServiceButtons()
{
    // Single requests for service use; never shown in normal use.
    struct Service {
        const char16_t* caption;
        TArrayProtocolData items;
    };
    const auto one = [](const char16_t* key, const char16_t* count) {
        return TArrayProtocolData{{QString::fromUtf16(key), {QString::fromUtf16(count)}}};
    };
    const QList<Service> services = {
        {u"GETDEMANDN", one(u"GETDEMAND1", u"0")},
        {u"GETREADINGN", one(u"GETREADING1", u"0")},
        {u"GETHREADINGN", one(u"GETHREADING1", u"3")},
        {u"GETDREADINGN", one(u"GETDREADING1", u"3")},
        {u"GETMREADINGN", one(u"GETMREADING1", u"3")},
        {u"GETYREADINGN", one(u"GETYREADING1", u"3")},
        {u"GETTEMPERATURE", one(u"GETTEMPERATURE", u"0")},
        {u"GetAll", one(u"GETDEMAND1", u"3") + one(u"GETREADING1", u"3") + one(u"GETTEMPERATURE", u"3")},
        {u"GETMINDEMANDN", one(u"GETMINDEMAND1", u"0")},
        {u"GETMINREADINGN", one(u"GETMINREADING1", u"0")},
    };
    for (qsizetype i = 0; i < services.size(); ++i) {
        auto* button = new QPushButton(QString::fromUtf16(services[i].caption), this);
        const QString name = QStringLiteral("Button%1").arg(i + 1);
        button->setObjectName(name);
        button->hide();
        const QString frame = BuildFrame(services[i].items);
        on(button, &QPushButton::clicked, name + QStringLiteral("Click"), [this, frame] { m_link.SendFrame(frame); });
    }
}

bool TfrmMain::onMessage(const Message& message)
{
    switch (message.id) {
    case WM_GATEWAY_CHANGED:
        ShowMainTexts();
        FormShow();
        return true;
    case WM_DATA_STORED:
        FormShow();
        return true;
    case WM_COLLECT_BEGIN:
        m_progressBar->setRange(0, 100);
        m_progressBar->setValue(0);
        m_progressBar->show();
        return true;
    case WM_COLLECT_END:
        m_progressBar->hide();
        return true;
    case WM_REPLY_ACK:
    case WM_REPLY_NACK:
        return true;
    default:
        return false;
    }
}

void TfrmMain::ShowMainTexts()
{
    m_btnPowerNow->setToolTip(PlainToolTip(MainText(QStringLiteral("PowerNow"), QStringLiteral("Total power now"))));
    m_lblUpdateTime->setText(MainText(QStringLiteral("LastUpdateTime"), QStringLiteral("LAST UPDATE TIME:")));
    m_lblShowUpdateTime->setText(u' ' + settings::LastUpdateTime(Environment.GatewayId).read());
    // The power buttons are drawn by FormShow, which follows every ShowMainTexts.
}

void TfrmMain::showAlerts()
{
    m_alerts->refresh(Environment.GatewayId);
}

void TfrmMain::followAlerts(AlertMonitor* monitor)
{
    m_alertMonitor = monitor;
    on(monitor, &AlertMonitor::raised, QStringLiteral("AlertRaised"), [this] { showAlerts(); });
}

void TfrmMain::FormShow()
{
    const int n = MeterCount(Environment.GatewayId);
    if (n >= 1)
        layOutPowerButtons(n); // other counts leave the buttons as they are
    // The total first, then the meters shown.
    QList<QPushButton*> buttons{m_btnPowerNow};
    for (QPushButton* button : std::as_const(m_meterButtons))
        if (!button->isHidden())
            buttons << button;
    // No button keeps a figure of the gateway shown before while this one's are read: a
    // store that cannot answer leaves them all without a value, and the guard reports it.
    for (QPushButton* button : std::as_const(buttons))
        ClearPowerButton(button);
    // Each caption says whose power it is: the house's use, or what a meter used or generated.
    const TFigureWords words = LoadFigureWords();
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const QString meter = i == 0 ? QString() : QString::number(i);
        const TFlow flow = MeaningOf(TFigure::MainPower, ChannelOf(Environment.GatewayId, meter)).Flow;
        const QString name = i == 0 ? QStringLiteral("Total") : QStringLiteral("Met") + meter;
        SetFittedText(m_powerLabels[i], name + u' ' + FlowWord(flow, words));
    }
    QList<std::optional<double>> figures{latestPower(0)};
    for (int meter = 1; n >= 1 && meter < buttons.size(); ++meter)
        figures << latestPower(meter);
    for (qsizetype i = 0; i < figures.size(); ++i)
        DrawPowerButton(buttons[i], figures[i]);
    showAlerts();
}

void TfrmMain::layOutPowerButtons(int meters)
{
    const int shown = std::min(meters, kMaxMeterButtons);
    for (int i = 0; i < kMaxMeterButtons; ++i) {
        const bool visible = meters >= 2 && i < shown;
        m_meterButtons[i]->setVisible(visible);
        m_powerLabels[i + 1]->setVisible(visible);
    }
    placePowerButtons();
}

void TfrmMain::placePowerButtons()
{
    // The buttons shown stand centred in one row, in the middle of the screen as it grows.
    QList<QPushButton*> row{m_btnPowerNow};
    for (QPushButton* button : std::as_const(m_meterButtons))
        if (!button->isHidden())
            row << button;
    const int first = (width() - int(row.size() - 1) * kPowerSpacing) / 2;
    const int top = kPowerRowTop + (height() - kScreenHeight) / 2;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const int centre = first + int(i) * kPowerSpacing;
        row[i]->move(centre - kPowerButtonSize / 2, top);
        // The meters shown are always the first ones, so label i belongs to row[i].
        m_powerLabels[i]->move(centre - 80, top + kPowerButtonSize + 4);
    }
}

void TfrmMain::resizeEvent(QResizeEvent* event)
{
    ScreenForm::resizeEvent(event);
    placePowerButtons();
}

std::optional<double> TfrmMain::latestPower(int meter) const
{
    // Nothing when the store holds nothing; with no gateway there is nothing to ask.
    // A store error is no reading: it ends the handler, which reports it.
    if (Environment.GatewayId.isEmpty())
        return std::nullopt;
    return meter == 0 ? LatestTypedPower(Environment.GatewayId, 1)
                      : LatestMeterPower(Environment.GatewayId, QString::number(meter));
}

void TfrmMain::btnPowerNowClick(QPushButton* button)
{
    if (Environment.GatewayId.isEmpty()) {
        context().messages.showMessage(MessageTips.MainConfigDevice);
        return;
    }
    if (auto* powerNow = ScreenAs<TfrmPowerNow>(ScreenId::PowerNow))
        powerNow->setPreselectedChannel(int(m_meterButtons.indexOf(button)) + 1);
    context().navigator.switchTo(ScreenId::PowerNow);
}

void TfrmMain::btnConnectClick()
{
    if (m_link.ConnectGateway()) {
        m_connectRequested = true;
        setConnectGlyph(QStringLiteral("Communication1.bmp"));
        m_menuConnect->setEnabled(false);
        m_menuDisconnect->setEnabled(true);
    } else {
        context().messages.showMessage(MessageTips.MainCannotConnect + u'(' + m_link.PeerText() + u')');
    }
}

void TfrmMain::btnDisconnectClick()
{
    if (!m_engine.isCollecting()) {
        m_link.CloseSocket();
    } else {
        if (!context().messages.confirm(MessageTips.MainAreYouSureToDisconnect))
            return;
        // Closes the connection and ends the run without storing.
        m_engine.AbortCollection();
    }
    // Told to leave the gateway, the window waits for no data from it.
    if (m_alertMonitor)
        m_alertMonitor->setWatching(false);
    showDisconnected();
}

void TfrmMain::menuCollectDataClick()
{
    if (Environment.GatewayId.isEmpty()) {
        context().messages.showMessage(MessageTips.MainConfigDevice);
        return;
    }
    // Asked for: a refusal is said again, not only when it is news.
    m_settingsShown.clear();
    m_engine.CollectNow(Environment.GatewayId);
}

void TfrmMain::showSettingsProblems(const QStringList& problems)
{
    if (problems.isEmpty())
        return;
    const QString text =
        problems.join(u'\n') + QStringLiteral("\nNothing is collected until the settings can be used.");
    if (text == m_settingsShown)
        return;
    m_settingsShown = text;
    context().messages.showMessage(text);
}

void TfrmMain::menuKorvexHelpClick()
{
    OpenHelpPage();
}

void TfrmMain::menuAboutClick()
{
    context().navigator.openPopup(ScreenId::About);
}

void TfrmMain::imgLogoClick()
{
    OpenWebPage(MainText(QStringLiteral("WebSite"), QStringLiteral("https://www.example.com/korvex/")));
}

bool TfrmMain::canClose()
{
    bool canClose = true;
    // An error while asking never keeps the program from ending.
    guarded(QStringLiteral("canClose"), [&] {
        if (!m_engine.isCollecting())
            return;
        canClose = context().messages.confirm(MessageTips.MainAreYouSureToDisconnect);
        if (canClose)
            m_engine.AbortCollection();
    });
    return canClose;
}

void TfrmMain::viewBackgroundCollection()
{
    m_viewer = true;
    const QString why = QStringLiteral("Collected in the background by korvex-collect");
    auto* heading = new QAction(why, m_popMenuCollect);
    heading->setObjectName(QStringLiteral("menuCollectedInBackground"));
    heading->setEnabled(false);
    QAction* first = m_popMenuCollect->actions().first();
    m_popMenuCollect->insertAction(first, heading);
    m_popMenuCollect->insertSeparator(first);
    m_menuConnect->setEnabled(false);
    m_popMenuCollect->findChild<QAction*>(QStringLiteral("menuCollectData"))->setEnabled(false);
    m_btnConnect->setEnabled(false);
    m_btnConnect->setToolTip(why);
    m_lblBackground->show();
    followBackgroundCollection();
}

void TfrmMain::followBackgroundCollection()
{
    m_lblBackground->setText(SingleInstanceLock::holder() ? QStringLiteral("collected in the background")
                                                          : QStringLiteral("not collected: korvex-collect has ended"));
    if (Environment.GatewayId.isEmpty())
        return;
    const QString stored = settings::LastUpdateTime(Environment.GatewayId).read();
    if (stored == Environment.LastUpdateTime)
        return;
    Environment.LastUpdateTime = stored;
    PostMessage(this, ActiveFormMessages(), Message{WM_DATA_STORED, 0, {}});
}

void TfrmMain::Timer1Timer()
{
    // korvex-collect records its alerts in the file, the no-data one without a new run.
    if (++m_ticks % 60 == 0)
        showAlerts();
    if (m_viewer)
        followBackgroundCollection();
    m_lblShowUpdateTime->setText(u' ' + Environment.LastUpdateTime);
    if (!m_link.IsConnected()) {
        setConnectGlyph(QStringLiteral("connect.bmp"));
        return;
    }
    m_secondGlyph = !m_secondGlyph;
    setConnectGlyph(m_secondGlyph ? QStringLiteral("communication2.bmp") : QStringLiteral("communication1.bmp"));
    if (m_engine.isCollecting()) {
        // The bar runs round while the run waits for its replies.
        if (m_progressBar->value() >= m_progressBar->maximum())
            m_progressBar->setValue(0);
        m_progressBar->setValue(std::min(m_progressBar->value() + 20, m_progressBar->maximum()));
        return;
    }
    if (!m_viewer)
        m_engine.tick();
}

void TfrmMain::setConnectGlyph(const QString& picture)
{
    m_btnConnect->setIcon(QIcon(LoadPicture(picture)));
    m_btnConnect->setProperty("glyphFile", picture.toLower());
}

void TfrmMain::showDisconnected()
{
    m_connectRequested = false;
    m_lblLinkStatus->clearNote();
    setConnectGlyph(QStringLiteral("Connect.bmp"));
    m_menuConnect->setEnabled(!m_viewer);
    m_menuDisconnect->setEnabled(false);
}

void TfrmMain::onConnected()
{
    // Also a connection that a frame sent while not connected opened on the spot.
    m_connectRequested = false;
    m_linkUp = true;
    m_lblLinkStatus->sayLasting(MessageTips.CommunicationConnect + u'(' + m_link.PeerText() + u')');
    m_menuConnect->setEnabled(false);
    m_menuDisconnect->setEnabled(true);
}

void TfrmMain::onDisconnected()
{
    m_linkUp = false;
    m_lblLinkStatus->clearNote();
}

void TfrmMain::onConnectionFailed(const QString& peer)
{
    // A frame sent while not connected reports its own failure; here go the
    // failures of our own connect and the loss of an established connection.
    if (m_connectRequested || m_linkUp)
        context().messages.showMessage(MessageTips.MainCannotConnect + u'(' + peer + u')');
    showDisconnected();
}

} // namespace korvex
