/*
 * Finds a screen's widgets by object name and records a test failure when one is missing, so a
 * test can read or click a control by its name alone.
 */
#pragma once
// What the tests of the view screens share: rows to store, and the screen's controls by name.
#include "UiTestSupport.h"
#include "core/common/Calendar.h"
#include "ui/chart/ChartView.h"
#include "ui/views/ViewForm.h"

namespace korvex::test {

inline TCollectData Row(const QString& gateway, int meter, const QDateTime& t, double power, double energy,
                        double temperature, int type, double cost = 0.0)
{
    TCollectData r;
    r.ZQ52G_ID = gateway;
    r.ZQ52T_ID = QString::number(meter);
    r.CollectTime = DateTimeToText(t);
    r.Power = power;
    r.Energy = energy;
    r.Temperature = temperature;
    r.Cost = cost;
    r.Type = type;
    return r;
}

template <typename T = QLabel>
T* Control(QWidget* screen, const QString& name)
{
    auto* control = screen->findChild<T*>(name);
    // EXPECT_NE records the failure but goes on, so a null pointer still reaches the caller, which
    // has to check it as Text does.
    EXPECT_NE(control, nullptr) << name.toStdString();
    return control;
}

inline QLabel* Label(QWidget* screen, const QString& name)
{
    return Control<QLabel>(screen, name);
}

inline QString Text(QWidget* screen, const QString& name)
{
    QLabel* label = Label(screen, name);
    return label ? label->text() : QString();
}

inline void Click(QWidget* screen, const QString& name)
{
    QWidget* control = screen->findChild<QWidget*>(name);
    // ASSERT_NE returns from Click alone. The calling test carries on after the failure unless it
    // checks for it.
    ASSERT_NE(control, nullptr) << name.toStdString();
    QTest::mouseClick(control, Qt::LeftButton);
}

inline const TChartModel& Model(ViewForm* screen)
{
    return screen->chart()->model();
}

} // namespace korvex::test
