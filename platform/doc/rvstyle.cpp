// The designed styles of the document views.

#include "platform/doc/rvstyle.h"

#include "platform/doc/fonts.h"

namespace platform {

namespace {

RVTextStyle textStyle(const QString &name, int size, bool bold, bool italic, bool underline, QColor color)
{
    RVTextStyle s;
    s.name = name;
    s.faceName = QStringLiteral("宋体");
    s.size = size;
    s.bold = bold;
    s.italic = italic;
    s.underline = underline;
    s.color = color;
    return s;
}

} // namespace

RVStyle::RVStyle(QObject *parent) : QObject(parent)
{
    RVTextStyle normal = textStyle(QStringLiteral("Normal text"), 9, false, false, false, Qt::black);
    normal.allCaps = true;
    normal.rtfCode = true;
    normal.protectedText = true;
    m_text << normal
           << textStyle(QStringLiteral("Heading"), 12, true, false, false, QColor(0x00, 0x00, 0xFF))
           << textStyle(QStringLiteral("Subheading"), 12, true, false, false, QColor(0x00, 0x00, 0x80))
           << textStyle(QStringLiteral("Keywords"), 12, false, true, false, QColor(0x80, 0x00, 0x00));
    RVTextStyle jump = textStyle(QStringLiteral("Jump 1"), 12, false, false, true, QColor(0x00, 0x80, 0x00));
    jump.hypertext = true;
    m_text << jump;
    jump.name = QStringLiteral("Jump 2");
    m_text << jump;

    RVParaStyle para;
    para.name = QStringLiteral("Paragraph Style");
    para.styleProtected = true;
    RVParaStyle centred;
    centred.name = QStringLiteral("Centered");
    centred.alignment = Qt::AlignHCenter;
    m_para << para << centred;
}

QFont RVStyle::font(int textStyle) const
{
    const RVTextStyle &s = m_text.value(textStyle, m_text.first());
    QFont f(s.faceName);
    f.setPointSize(s.size);
    f.setBold(s.bold);
    f.setItalic(s.italic);
    f.setUnderline(s.underline);
    f = songFace(f);
    // Style 0 is designed "all capitals", but the documents are C++ code and
    // Chinese text: capitalising them would change what the question says, so
    // the capitals flag is kept as data and not applied.
    return f;
}

QTextCharFormat RVStyle::charFormat(int textStyle) const
{
    const RVTextStyle &s = m_text.value(textStyle, m_text.first());
    QTextCharFormat format;
    format.setFont(font(textStyle));
    format.setForeground(s.color);
    return format;
}

} // namespace platform
