#include "ui/shell/Navigation.h"
#include "ui/screen/ScreenForm.h"
#include "ui/shell/KorvexWindow.h"
#include <QMenu>
#include <QPointer>
#include <array>

namespace korvex {

namespace {

QPointer<KorvexWindow> g_window;
std::array<QPointer<QMenu>, kSharedMenuCount> g_menus;

} // namespace

void SetProgramWindow(KorvexWindow* window)
{
    g_window = window;
}

KorvexWindow* ProgramWindow()
{
    return g_window;
}

QWidget* Screen(ScreenId id)
{
    return g_window ? g_window->screen(id) : nullptr;
}

ScreenForm* ActiveForm()
{
    return g_window ? g_window->currentScreen() : nullptr;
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
    return SendMessage(ActiveForm(), message);
}

ActiveFormReceiver* ActiveFormMessages()
{
    static ActiveFormReceiver receiver;
    return &receiver;
}

} // namespace korvex
