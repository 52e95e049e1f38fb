#pragma once
#include "core/link/Messages.h"
#include "ui/screen/ScreenId.h"
#include <QWidget>

class QMenu;

namespace korvex {

class KorvexWindow;
class ScreenForm;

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

// The three menus of the main screen, which every screen opens.
void RegisterSharedMenus(QMenu* collect, QMenu* system, QMenu* help);
QMenu* SharedMenuOf(SharedMenu menu);

// Hands every message to whatever ActiveForm is when it arrives.
class ActiveFormReceiver : public MessageReceiver {
public:
    bool handleMessage(const Message& message) override;
};
ActiveFormReceiver* ActiveFormMessages();

} // namespace korvex
