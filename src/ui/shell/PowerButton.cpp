#include "ui/shell/PowerButton.h"
#include "core/common/TextUtils.h"
#include "ui/shell/Chrome.h"
#include <QAbstractButton>
#include <QPainter>

namespace korvex {

QString PowerButtonText(double kilowatts)
{
    int decimals = 2;
    if (kilowatts >= 100)
        decimals = 0;
    else if (kilowatts > 10)
        decimals = 1;
    return FormatDecimal(RoundHalfEven(kilowatts, decimals)) + QStringLiteral("kW");
}

void DrawPowerButton(QAbstractButton* button, double kilowatts)
{
    const QString text = PowerButtonText(kilowatts);
    QPixmap glyph = LoadPicture(QStringLiteral("PowerButton.bmp"));
    if (!glyph.isNull()) {
        QPainter painter(&glyph);
        painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 2));
        QFont font = button->font();
        font.setPointSize(12);
        font.setBold(true);
        painter.setFont(font);
        // Centred on x = 40 with its top at y = 40.
        const int width = painter.fontMetrics().horizontalAdvance(text);
        painter.drawText(QRect(40 - width / 2 - 1, 40, width + 2, painter.fontMetrics().height()),
                         Qt::AlignHCenter | Qt::AlignTop, text);
    }
    button->setIcon(QIcon(glyph));
    button->setIconSize(glyph.isNull() ? QSize(80, 80) : glyph.size());
    button->setAccessibleName(text);
}

} // namespace korvex
