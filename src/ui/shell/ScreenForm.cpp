#include "ui/shell/ScreenForm.h"
#include "core/common/Settings.h"
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QWindow>

namespace korvex {

namespace {

QString MenuText(const QString& key, const QString& defaultValue)
{
    return ReadResourceText(QStringLiteral("Menu"), key, defaultValue);
}

constexpr int kStripTop = 10;
constexpr int kStripHeight = 22;
constexpr int kWindowButtonsWidth = 56;

} // namespace

ScreenForm::ScreenForm(const ScreenSpec& spec, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_spec(spec),
      m_colours(isMainScreen() ? MainStripColours() : ScreenStripColours())
{
    setObjectName(spec.formName);
    setFixedSize(kScreenWidth, kScreenHeight);
    ApplyRoundedWindow(this);
    CentreOnScreen(this);

    auto* background = new QLabel(this);
    background->setObjectName(isMainScreen() ? QStringLiteral("imgMain") : QStringLiteral("imgBackground"));
    background->setGeometry(0, 0, kScreenWidth, kScreenHeight);
    background->setPixmap(
        LoadPicture(isMainScreen() ? QStringLiteral("MainBackground.png") : QStringLiteral("ScreenBackground.png")));
    background->lower();

    buildStrip();
    buildWindowButtons();
    buildTitle();
    buildButtonBar();
}

bool ScreenForm::handleMessage(const Message&)
{
    return false;
}

void ScreenForm::buildStrip()
{
    auto* pnlMenu = new QWidget(this);
    pnlMenu->setObjectName(QStringLiteral("pnlMenu"));
    pnlMenu->setAutoFillBackground(true);
    QPalette palette = pnlMenu->palette();
    palette.setColor(QPalette::Window, m_colours.normal);
    pnlMenu->setPalette(palette);
    auto* layout = new QHBoxLayout(pnlMenu);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    struct Item {
        const char16_t* name;
        const char16_t* key;
        const char16_t* text;
        void (ScreenForm::*click)();
    };
    const Item items[] = {
        {u"lblCollect", u"Collect", u"COLLECT", &ScreenForm::lblCollectClick},
        {u"lblSystem", u"System", u"SYSTEM", &ScreenForm::lblSystemClick},
        {u"lblHelp", u"HELP", u"HELP", &ScreenForm::lblHelpClick},
        {u"lblExit", u"Exit", u"EXIT", &ScreenForm::lblExitClick},
    };
    for (const Item& item : items) {
        auto* label =
            new ClickableLabel(MenuText(QString::fromUtf16(item.key), QString::fromUtf16(item.text)), pnlMenu);
        label->setObjectName(QString::fromUtf16(item.name));
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
        label->setCursor(Qt::PointingHandCursor);
        setStripLook(label, false);
        label->setFixedSize(label->sizeHint().width() + 18, kStripHeight);
        layout->addWidget(label);
        m_stripLabels << label;
        connect(label, &ClickableLabel::clicked, this, item.click);
        connect(label, &ClickableLabel::entered, this, [this, label] { lblOnMouseEnter(label); });
        connect(label, &ClickableLabel::left, this, [this, label] { lblOnMouseLeave(label); });
    }
    pnlMenu->adjustSize();
    pnlMenu->move(kScreenWidth - kWindowButtonsWidth - 16 - pnlMenu->width(), kStripTop);
}

void ScreenForm::buildWindowButtons()
{
    auto* pnlSystem = new QWidget(this);
    pnlSystem->setObjectName(QStringLiteral("pnlSystem"));
    pnlSystem->setGeometry(kScreenWidth - kWindowButtonsWidth - 8, kStripTop + 1, kWindowButtonsWidth, 20);
    auto* minimize = new ClickableLabel(pnlSystem);
    minimize->setObjectName(QStringLiteral("imgMinimize"));
    minimize->setGeometry(4, 0, 20, 20);
    minimize->setPixmap(LoadPicture(QStringLiteral("Minimize.png")));
    auto* close = new ClickableLabel(pnlSystem);
    close->setObjectName(QStringLiteral("imgClose"));
    close->setGeometry(32, 0, 20, 20);
    close->setPixmap(LoadPicture(QStringLiteral("Close.png")));
    connect(minimize, &ClickableLabel::clicked, this, &ScreenForm::imgMinimizeClick);
    connect(close, &ClickableLabel::clicked, this, &ScreenForm::imgCloseClick);
}

void ScreenForm::buildTitle()
{
    if (isMainScreen())
        return;
    auto* softName = new QLabel(MenuText(QStringLiteral("Korvex"), QStringLiteral("Korvex")), this);
    softName->setObjectName(QStringLiteral("lblSoftName"));
    softName->setFont(ArialBold(18));
    softName->setStyleSheet(QStringLiteral("color: #eef3f5;"));
    softName->setGeometry(20, 8, 200, 26);

    if (m_spec.titleName.isEmpty())
        return;
    auto* title = new QLabel(ReadResourceText(m_spec.textSection, m_spec.titleKey, m_spec.titleDefault), this);
    title->setObjectName(m_spec.titleName);
    title->setFont(ArialBold(20));
    title->setStyleSheet(QStringLiteral("color: #35c2b0;"));
    title->setGeometry(28, 56, 600, 30);
}

void ScreenForm::buildButtonBar()
{
    if (m_spec.bar == ButtonBar::None)
        return;
    m_pnlSouth = new QWidget(this);
    m_pnlSouth->setObjectName(QStringLiteral("pnlSouth"));
    auto* layout = new QHBoxLayout(m_pnlSouth);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    const QString section = m_spec.hintSection.isEmpty() ? m_spec.textSection : m_spec.hintSection;
    const auto hint = [&section](const QString& key, const QString& defaultValue) {
        return ReadResourceText(section, key, defaultValue);
    };
    const QString home = hint(QStringLiteral("Home"), m_spec.homeHintDefault);
    addBarButton(QStringLiteral("btnHome"), QStringLiteral("BarHome.png"), home, ScreenId::Main);
    switch (m_spec.bar) {
    case ButtonBar::Views:
        addBarButton(
            QStringLiteral("btnPower"), QStringLiteral("BarPower.png"),
            ReadResourceText(QStringLiteral("EnergyNowForm"), QStringLiteral("Energy"), QStringLiteral("Energy")),
            ScreenId::PowerNow);
        addBarButton(QStringLiteral("btnTemp"), QStringLiteral("BarTemp.png"),
                     hint(QStringLiteral("temperature"), QStringLiteral("temperature")), ScreenId::Temperature);
        addBarButton(QStringLiteral("btnCost"), QStringLiteral("BarCost.png"),
                     hint(QStringLiteral("cost"), QStringLiteral("cost")), ScreenId::DayCost);
        addBarButton(QStringLiteral("btnCarbon"), QStringLiteral("BarCarbon.png"),
                     hint(QStringLiteral("carbon"), QStringLiteral("carbon")), ScreenId::DayCarbon);
        addBarButton(QStringLiteral("btnGuide"), QStringLiteral("BarGuide.png"),
                     hint(QStringLiteral("guide"), QStringLiteral("guide")), ScreenId::SavingGuide);
        break;
    case ButtonBar::Settings:
        addBarButton(QStringLiteral("btnAccount"), QStringLiteral("BarAccount.png"),
                     hint(QStringLiteral("Account"), QStringLiteral("Account")), ScreenId::Account);
        addBarButton(QStringLiteral("btnBasic"), QStringLiteral("BarBasic.png"),
                     hint(QStringLiteral("Basic"), QStringLiteral("Basic")), ScreenId::SystemBasic);
        addBarButton(QStringLiteral("btnTariff"), QStringLiteral("BarTariff.png"),
                     hint(QStringLiteral("Tariff"), QStringLiteral("Tariff")), ScreenId::Tariff);
        addBarButton(QStringLiteral("btnData"), QStringLiteral("BarData.png"),
                     hint(QStringLiteral("Data"), QStringLiteral("Data")), ScreenId::SystemData);
        addBarButton(QStringLiteral("btnElectricity"), QStringLiteral("BarElectricity.png"),
                     hint(QStringLiteral("Electricity"), QStringLiteral("Electricity")), ScreenId::Electricity);
        break;
    case ButtonBar::Device:
        addBarButton(QStringLiteral("btnLan"), QStringLiteral("BarLan.png"),
                     hint(QStringLiteral("lan"), QStringLiteral("lan")), ScreenId::Lan);
        addBarButton(QStringLiteral("btnGateway"), QStringLiteral("BarGateway.png"),
                     hint(QStringLiteral("gateway"), QStringLiteral("gateway")), ScreenId::Gateway);
        addBarButton(QStringLiteral("btnMET"), QStringLiteral("BarMET.png"),
                     hint(QStringLiteral("MET"), QStringLiteral("MET")), ScreenId::MET);
        addBarButton(QStringLiteral("btnHourFactor"), QStringLiteral("BarHourFactor.png"),
                     hint(QStringLiteral("HourFactor"), QStringLiteral("hour factor")), ScreenId::Hourfactor);
        addBarButton(QStringLiteral("btnWebsite"), QStringLiteral("BarWebsite.png"),
                     hint(QStringLiteral("Website"), QStringLiteral("website")), ScreenId::Website);
        // The PowerMeter service is gone; its screen exists but cannot be reached.
        addBarButton(QStringLiteral("btnGooglePowerMeter"), QStringLiteral("BarGooglePowerMeter.png"),
                     hint(QStringLiteral("GooglePowermeter"), QStringLiteral("google powermeter")),
                     ScreenId::GooglePowerMeter)
            ->hide();
        break;
    case ButtonBar::None:
        break;
    }
    m_pnlSouth->adjustSize();
    const int width = m_pnlSouth->sizeHint().width();
    m_pnlSouth->setGeometry((kScreenWidth - width) / 2, 563, width, 40);
}

QToolButton* ScreenForm::addBarButton(const QString& name, const QString& picture, const QString& hint, ScreenId target)
{
    auto* button = new QToolButton(m_pnlSouth);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(QIcon(LoadPicture(picture)));
    button->setIconSize(QSize(36, 36));
    button->setFixedSize(40, 40);
    button->setToolTip(hint);
    button->setCursor(Qt::PointingHandCursor);
    m_pnlSouth->layout()->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, target] { SwitchScreen(this, target); });
    return button;
}

void ScreenForm::setStripLook(QLabel* label, bool highlighted)
{
    QFont font = ArialBold(13);
    font.setUnderline(highlighted);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, highlighted ? m_colours.highlighted : m_colours.normal);
    palette.setColor(QPalette::WindowText, highlighted ? kStripTextHighlighted : kStripTextNormal);
    label->setPalette(palette);
}

void ScreenForm::lblOnMouseEnter(QLabel* label)
{
    for (QLabel* other : std::as_const(m_stripLabels))
        setStripLook(other, other == label);
}

void ScreenForm::lblOnMouseLeave(QLabel* label)
{
    setStripLook(label, false);
}

void ScreenForm::popUp(SharedMenu which, QLabel* label)
{
    if (QMenu* menu = SharedMenuOf(which))
        menu->popup(label->mapToGlobal(QPoint(0, label->height())));
}

void ScreenForm::lblCollectClick()
{
    popUp(SharedMenu::Collect, m_stripLabels[0]);
}

void ScreenForm::lblSystemClick()
{
    popUp(SharedMenu::System, m_stripLabels[1]);
}

void ScreenForm::lblHelpClick()
{
    popUp(SharedMenu::Help, m_stripLabels[2]);
}

void ScreenForm::lblExitClick()
{
    imgCloseClick();
}

void ScreenForm::imgMinimizeClick()
{
    showMinimized();
}

void ScreenForm::imgCloseClick()
{
    // Closing the main screen ends the program.
    if (QWidget* main = Screen(ScreenId::Main))
        main->close();
}

void ScreenForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return; // restored from minimised: it stays where it is
    if (!isMainScreen())
        if (QWidget* main = Screen(ScreenId::Main))
            move(main->pos());
    FormShow();
}

void ScreenForm::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous() || isMainScreen())
        return;
    if (QWidget* main = Screen(ScreenId::Main))
        main->move(pos());
}

void ScreenForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        SetActiveForm(this);
}

void ScreenForm::mousePressEvent(QMouseEvent* event)
{
    // Only presses that no control took reach the window: its free surface.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // The window manager moves the window where it can; elsewhere we follow the mouse.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void ScreenForm::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    move(event->globalPosition().toPoint() - m_dragOffset);
}

void ScreenForm::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    m_dragging = false;
}

} // namespace korvex
