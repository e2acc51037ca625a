// Pages and documents that Qt's text layout would take for ever, or without
// bound, to lay out, each with the words its refusal must hold. Every view of
// help pages and bank documents is run over this one table.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTest>

namespace testing_support {

struct LayoutBomb {
    const char *name;
    QByteArray html;
    QString reason; // part of the refusal's sentence
};

inline QList<LayoutBomb> layoutBombs()
{
    const auto tables = [](int depth) { return "<html><body>" + QByteArray("<table><tr><td>").repeated(depth) + "x"; };
    return {
        {"tables nested 24 deep", tables(24), QStringLiteral("表格嵌套超过 8 层")},
        {"tables nested 9 deep", tables(9), QStringLiteral("表格嵌套超过 8 层")},
        {"huge cellpadding", "<table cellpadding=100000000><tr><td>x</td></tr></table>",
         QStringLiteral("内边距为 100000000 像素")},
        {"huge CSS padding of a cell", "<table><tr><td style=\"padding:1000000000px\">x</td></tr></table>",
         QStringLiteral("单元格内边距为 1000000000 像素")},
        {"huge cellspacing", "<table cellspacing=100000000><tr><td>x</td></tr></table>",
         QStringLiteral("单元格间距为 100000000 像素")},
        {"huge border", "<table border=100000000><tr><td>x</td></tr></table>", QStringLiteral("边框为 100000000 像素")},
        {"huge table width", "<table width=1000000000><tr><td>x</td></tr></table>",
         QStringLiteral("表格宽度为 1000000000 像素")},
        {"huge column width", "<table><tr><td width=1000000000>x</td></tr></table>",
         QStringLiteral("列宽为 1000000000 像素")},
        {"huge picture", "<p>x<img src=\"none.png\" width=100000000 height=2>",
         QStringLiteral("图片声明的宽度为 100000000 像素")},
        {"large text", "<html><body><p>" + QByteArray(1100000, 'x'), QStringLiteral("文字有 1100001 个字符")},
        {"large markup", "<html><body>" + QByteArray("<b></b>").repeated(320000), QStringLiteral("HTML 有 2240012 个字符")},
    };
}

// The table as a test's data: columns "html" and "reason", a row per bomb.
inline void addLayoutBombRows()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QString>("reason");
    for (const LayoutBomb &bomb : layoutBombs())
        QTest::newRow(bomb.name) << bomb.html << bomb.reason;
}

} // namespace testing_support
