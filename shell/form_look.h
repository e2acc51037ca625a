// The look the skinned forms share: faces at a pixel size, and the
// Windows colours their answer boxes and result lists were designed with.
#pragma once

#include "platform/doc/fonts.h"

#include <QColor>
#include <QFont>
#include <QString>

inline const QColor clGradientActiveCaption(185, 209, 234);
inline const QColor clInfoBk(255, 255, 225);

// The result lists of the written test: pale yellow with grid lines; the picked
// row in the highlight colours, so that its texts stay readable.
inline QString resultListStyleSheet()
{
    return QStringLiteral(
        "QTreeWidget { background: #ffffe1; }"
        "QTreeWidget::item { border-right: 1px solid #c0c0c0; border-bottom: 1px solid #c0c0c0; }"
        "QTreeWidget::item:selected { background: palette(highlight); color: palette(highlighted-text); }");
}

// A face at a pixel size; bold 宋体 and 新宋体 in the bold Song face.
inline QFont pixelFont(const QString &family, int pixels, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return platform::songFace(font);
}

// 宋体 at a pixel size, bold in the bold Song face.
inline QFont songti(int pixels, bool bold = false) { return pixelFont(QStringLiteral("宋体"), pixels, bold); }
