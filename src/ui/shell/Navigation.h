#pragma once
#include "core/link/Messages.h"
#include <QPointer>
#include <QWidget>

class QMenu;

namespace korvex {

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
};

// The screens are owned by whoever created them; the registry only finds them.
void RegisterScreen(ScreenId id, QWidget* screen);
QWidget* Screen(ScreenId id);
template <typename T>
T* ScreenAs(ScreenId id)
{
    return qobject_cast<T*>(Screen(id));
}

// The screen activated last; where configuration replies and refresh messages go.
QWidget* ActiveForm();
void SetActiveForm(QWidget* screen);

// Hides a screen (when given) and shows the target, which becomes ActiveForm.
// Hiding and showing the same screen reloads it.
void SwitchScreen(QWidget* from, ScreenId to);
// A menu command: hides ActiveForm, the screen the menu was opened from, and shows the target.
void ShowFromMenu(ScreenId to);

// The three pop-up menus belong to the main screen and every screen opens them.
enum class SharedMenu { Collect, System, Help };
void RegisterSharedMenus(QMenu* collect, QMenu* system, QMenu* help);
QMenu* SharedMenuOf(SharedMenu menu);

// Hands every message to whatever ActiveForm is when it arrives.
class ActiveFormReceiver : public MessageReceiver {
public:
    bool handleMessage(const Message& message) override;
};
ActiveFormReceiver* ActiveFormMessages();

} // namespace korvex
