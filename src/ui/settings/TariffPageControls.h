#pragma once
// The pieces the tariff screen's pages are made of.
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace korvex {

// A text of the tariff screen (resource.ini [SystemTariff]), the default when missing.
QString TariffText(const QString& key, const QString& defaultValue);
QString TariffText(const char16_t* key, const char16_t* defaultValue);

// A bold caption on a page.
QLabel* PageLabel(QWidget* parent, const QString& name, const QString& text, const QRect& at);
// The place of the currency's picture (or sign) beside a price.
QLabel* MoneyPicture(QWidget* parent, const QString& name, const QRect& at);
QPushButton* SaveButton(QWidget* parent, const QString& name, const QRect& at);

} // namespace korvex
