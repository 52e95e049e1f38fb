#include "ui/settings/TariffPageControls.h"
#include "core/common/Settings.h"
#include "ui/kit/Chrome.h"
#include "ui/kit/FormControls.h"
#include <QLabel>
#include <QPushButton>

namespace korvex {

QString TariffText(const QString& key, const QString& defaultValue)
{
    return ReadResourceText(QStringLiteral("SystemTariff"), key, defaultValue);
}

QString TariffText(const char16_t* key, const char16_t* defaultValue)
{
    return TariffText(QString::fromUtf16(key), QString::fromUtf16(defaultValue));
}

QLabel* PageLabel(QWidget* parent, const QString& name, const QString& text, const QRect& at)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(at);
    label->setFont(ArialBold(13));
    return label;
}

QLabel* MoneyPicture(QWidget* parent, const QString& name, const QRect& at)
{
    auto* picture = new QLabel(parent);
    picture->setObjectName(name);
    picture->setGeometry(at);
    picture->setAlignment(Qt::AlignCenter);
    picture->setFont(ArialBold(15));
    return picture;
}

QPushButton* SaveButton(QWidget* parent, const QString& name, const QRect& at)
{
    return AddButton(parent, name, TariffText(u"Save", u"Save"), at);
}

} // namespace korvex
