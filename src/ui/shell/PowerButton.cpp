#include "ui/shell/PowerButton.h"
#include "core/common/TextUtils.h"
#include "core/views/PanelText.h"
#include "ui/kit/Chrome.h"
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

void DrawPowerButton(QAbstractButton* button, const std::optional<double>& kilowatts)
{
    const QString text = kilowatts ? PowerButtonText(*kilowatts) : NoFigure;
    const QPixmap picture = LoadPicture(QStringLiteral("PowerButton.bmp"));
    QPixmap glyph;
    if (!picture.isNull()) {
        // Drawn at twice the picture's size, so the value stays sharp on a button of
        // a size that reads well on the main screen; the coordinates are the picture's.
        // The pixels follow the picture's ratio, so the text is sharp on a HiDPI screen too.
        glyph = picture.scaled(picture.size() * kGlyphScale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        glyph.setDevicePixelRatio(picture.devicePixelRatio());
        QPainter painter(&glyph);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(kGlyphScale, kGlyphScale);
        painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 2));
        QFont font = button->font();
        // Where Arial is missing a condensed face keeps the widest values inside the disc.
        font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans Narrow"),
                          QStringLiteral("DejaVu Sans Condensed")});
        font.setBold(true);
        // A wide value takes a smaller face, and past the smallest is drawn narrower, so
        // that no digit is cut off by the disc's rim.
        constexpr int kMostWidth = 62; // of the disc's 64 between its rims
        int points = 12;
        int width = 0;
        for (;; --points) {
            font.setPointSize(points);
            painter.setFont(font);
            width = painter.fontMetrics().horizontalAdvance(text);
            if (width <= kMostWidth || points == 7)
                break;
        }
        // Centred on x = 40 with its top at y = 40.
        painter.translate(40, 40);
        if (width > kMostWidth)
            painter.scale(double(kMostWidth) / width, 1.0);
        painter.drawText(QRect(-width / 2 - 1, 0, width + 2, painter.fontMetrics().height()),
                         Qt::AlignHCenter | Qt::AlignTop, text);
    }
    button->setIcon(QIcon(glyph));
    button->setIconSize(QSize(80, 80) * kGlyphScale);
    button->setAccessibleName(text);
}

} // namespace korvex
