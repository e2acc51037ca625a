// The look the skinned forms share: the 宋体 face at a pixel size, and the
// Windows colours their answer boxes and result lists were designed with.
#pragma once

#include <QColor>
#include <QFont>

inline const QColor clGradientActiveCaption(185, 209, 234);
inline const QColor clInfoBk(255, 255, 225);

inline QFont songti(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}
