#pragma once
#include "ui/screen/ScreenId.h"
#include <QStringView>
#include <span>

namespace korvex {

// The bar of picture buttons at the bottom of a screen, leading to related screens.
enum class ButtonBar { None, Views, Settings, Device };

// What tells one full screen from another in its chrome: one row of the screen table.
struct ScreenChrome {
    ScreenId id = ScreenId::Main;
    QStringView formName;    // objectName of the screen, "frmPowerNow"; its class is "T" + formName
    QStringView titleName;   // objectName of the title label, "lblPowerNow"; empty: no title
    QStringView textSection; // resource.ini section of the title
    QStringView titleKey;
    QStringView titleDefault;
    ButtonBar bar = ButtonBar::None;
    QStringView hintSection = {}; // section of the bar hints; empty: textSection
    QStringView homeHintDefault = u"home";
};

// The row of a full screen; every screen but About and the tips page has one.
const ScreenChrome& ChromeOf(ScreenId id);

// One button of a bar. Every bar starts with btnHome, which is not in these rows.
struct BarButton {
    QStringView name;
    QStringView picture;
    QStringView hintKey;
    QStringView hintDefault;
    ScreenId target;
    QStringView hintSection = {}; // empty: the screen's hint section
    bool hidden = false;
};

std::span<const BarButton> BarButtons(ButtonBar bar);

} // namespace korvex
