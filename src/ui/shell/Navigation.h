#pragma once
#include "core/link/Messages.h"
#include <QWidget>

class QMenu;

namespace korvex {

class KorvexWindow;
class ScreenForm;

// Every screen of the program, in the order they are created at start-up.
enum class ScreenId {
    Main,
    Communication,
    YearCost,
    YearCarbon,
    PowerNow,
    Energy,
    Temperature,
    DayCost,
    WeekCost,
    MonthCost,
    DayCarbon,
    WeekCarbon,
    MonthCarbon,
    SavingGuide,
    Account,
    SystemBasic,
    Tariff,
    SystemData,
    Electricity,
    About,
    EnergySavingTips,
    Lan,
    Gateway,
    MET,
    Hourfactor,
    Website,
    GooglePowerMeter,
    Bill,
};
inline constexpr int kScreenCount = int(ScreenId::Bill) + 1;

// The program's one window, which the screens and pop-ups are found in; set while it lives.
void SetProgramWindow(KorvexWindow* window);
KorvexWindow* ProgramWindow();

// A page or pop-up of the program window; nullptr without one.
QWidget* Screen(ScreenId id);
template <typename T>
T* ScreenAs(ScreenId id)
{
    return qobject_cast<T*>(Screen(id));
}

// The screen shown last, where configuration replies and refresh messages go.
ScreenForm* ActiveForm();

// Leaves the shown screen (its FormHide) and shows the target (its FormShow), which
// becomes ActiveForm. The shown screen as target is left and shown again: it reloads.
void SwitchScreen(ScreenId to);
// Shows About or the tips page over the shown screen, which stays.
void OpenPopup(ScreenId popup);

// The three pop-up menus belong to the main screen and every screen opens them.
enum class SharedMenu { Collect, System, Help };
inline constexpr int kSharedMenuCount = 3;
void RegisterSharedMenus(QMenu* collect, QMenu* system, QMenu* help);
QMenu* SharedMenuOf(SharedMenu menu);

// Hands every message to whatever ActiveForm is when it arrives.
class ActiveFormReceiver : public MessageReceiver {
public:
    bool handleMessage(const Message& message) override;
};
ActiveFormReceiver* ActiveFormMessages();

} // namespace korvex
