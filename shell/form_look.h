// The look the skinned forms share: faces at a pixel size.
#pragma once

#include "platform/doc/fonts.h"

#include <QFont>
#include <QString>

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
