// The style component of the document views: the six text styles and two
// paragraph styles every form designs alike, and the Qt fonts and formats they
// map to (in the faces of platform/doc/fonts.h).
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QString>
#include <QTextCharFormat>

namespace platform {

struct RVTextStyle {
    QString name;
    QString faceName;
    int charset = 134; // GB2312
    int size = 9;      // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
    bool allCaps = false;
    bool rtfCode = false;
    bool protectedText = false;
    bool hypertext = false;
    bool unicode = true;
};

struct RVParaStyle {
    QString name;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool styleProtected = false;
};

class RVStyle : public QObject {
    Q_OBJECT
public:
    explicit RVStyle(QObject *parent = nullptr);

    const QList<RVTextStyle> &textStyles() const { return m_text; }
    const QList<RVParaStyle> &paraStyles() const { return m_para; }

    // The Qt font and character format of a text style (0 when out of range).
    QFont font(int textStyle) const;
    QTextCharFormat charFormat(int textStyle) const;

    // The font plain-text and HTML documents start with: text style 0's.
    QFont defaultFont() const { return font(0); }

private:
    QList<RVTextStyle> m_text;
    QList<RVParaStyle> m_para;
};

} // namespace platform
