#include "ui/shell/Navigation.h"
#include <QMenu>
#include <array>

namespace korvex {

namespace {

constexpr int kScreenCount = int(ScreenId::GooglePowerMeter) + 1;
std::array<QPointer<QWidget>, kScreenCount> g_screens;
QPointer<QWidget> g_activeForm;
std::array<QPointer<QMenu>, 3> g_menus;

} // namespace

void RegisterScreen(ScreenId id, QWidget* screen)
{
    g_screens[size_t(id)] = screen;
}

QWidget* Screen(ScreenId id)
{
    return g_screens[size_t(id)];
}

QWidget* ActiveForm()
{
    return g_activeForm;
}

void SetActiveForm(QWidget* screen)
{
    g_activeForm = screen;
}

void SwitchScreen(QWidget* from, ScreenId to)
{
    QWidget* target = Screen(to);
    if (from)
        from->hide();
    if (!target)
        return;
    target->show();
    target->raise();
    target->activateWindow();
    SetActiveForm(target);
}

void ShowFromMenu(ScreenId to)
{
    SwitchScreen(ActiveForm(), to);
}

void RegisterSharedMenus(QMenu* collect, QMenu* system, QMenu* help)
{
    g_menus = {collect, system, help};
}

QMenu* SharedMenuOf(SharedMenu menu)
{
    return g_menus[size_t(menu)];
}

bool ActiveFormReceiver::handleMessage(const Message& message)
{
    return SendMessage(dynamic_cast<MessageReceiver*>(ActiveForm()), message);
}

ActiveFormReceiver* ActiveFormMessages()
{
    static ActiveFormReceiver receiver;
    return &receiver;
}

} // namespace korvex
