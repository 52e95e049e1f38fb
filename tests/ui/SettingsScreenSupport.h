#pragma once
// A settings screen alone: its controls by name, the settings file as bytes and as
// keys, and Environment reset around each test.
#include "UiTestSupport.h"
#include "core/common/IniFile.h"
#include "core/common/SettingKeys.h"
#include "ui/screen/ScreenForm.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>

namespace korvex::test {

// Every key of a settings file: "section/key" (lower case) to its value.
inline QMap<QString, QString> SettingsKeys(const QString& path)
{
    const IniFile file = IniFile::Load(path);
    QMap<QString, QString> keys;
    for (const QString& section : file.sections())
        for (const QString& key : file.keys(section))
            keys.insert((section + u'/' + key).toLower(), file.value(section, key, QString()));
    return keys;
}

// The keys added or changed from one state of a file to the next, "section/key=value".
inline QStringList ChangedKeys(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
{
    QStringList changed;
    for (auto it = after.begin(); it != after.end(); ++it)
        if (!before.contains(it.key()) || before.value(it.key()) != it.value())
            changed << it.key() + u'=' + it.value();
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!after.contains(it.key()))
            changed << it.key() + QStringLiteral(" removed");
    return changed;
}

class SettingsScreenTest : public ScreenTest {
protected:
    SettingsScreenTest() { Environment = TEnvironment{}; }
    ~SettingsScreenTest() override { Environment = TEnvironment{}; }

public: // for the tables of cases
    template <typename T>
    T* control(const QString& name) const
    {
        T* found = current ? current->findChild<T*>(name) : nullptr;
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QLineEdit* edit(const QString& name) const { return control<QLineEdit>(name); }
    QComboBox* list(const QString& name) const { return control<QComboBox>(name); }
    void setText(const QString& name, const QString& text) const { edit(name)->setText(text); }
    void press(const QString& name) const { QTest::mouseClick(control<QAbstractButton>(name), Qt::LeftButton); }
    bool focused(const QString& name) const { return QApplication::focusWidget() == control<QWidget>(name); }
    // What the note beside a Save button says; empty while none is shown.
    QString savedNote() const
    {
        const auto* note = current ? current->findChild<QLabel*>(QStringLiteral("lblSaved")) : nullptr;
        return note && note->isVisible() ? note->text() : QString();
    }

    QByteArray systemBasic() const { return home.read(QStringLiteral("inifiles/SystemBasic.ini")); }
    QMap<QString, QString> systemBasicKeys() const { return SettingsKeys(SystemBasicIniPath()); }

    template <typename T>
    T* open(T* screen)
    {
        current = show(screen);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window)); // for the focus
        return screen;
    }

    ScreenForm* current = nullptr; // the screen under test
};

} // namespace korvex::test
