// The image control of the skinned windows: shows a bitmap or a recorded
// picture at its top-left corner, optionally sizing itself to it. A picture that
// is drawn on at run time gets its bitmap at the first use of canvas(), at the
// control's size at that moment; later size changes do not resize the bitmap.
#pragma once

#include <QPicture>
#include <QPixmap>
#include <QWidget>

namespace platform {

class Image : public QWidget {
    Q_OBJECT
public:
    enum class Kind { None, Bitmap, Picture };

    explicit Image(QWidget *parent = nullptr);

    // Loads a bitmap file (Windows-form path). A missing or unreadable file
    // raises platform::Error and keeps the current graphic.
    void loadFromFile(const QString &windowsPath);
    // Reads a bitmap file (Windows-form path); raises like loadFromFile. Each
    // file is decoded once and kept while it stays as it is on disk (its size,
    // times and identity), so a skin's states cost one read each.
    static QPixmap readBitmap(const QString &windowsPath);
    // The bitmap with the colour of its bottom-left pixel see-through, as
    // transparent images and speed-button glyphs show it; a bitmap with an
    // alpha channel of its own is returned as it is.
    static QPixmap seeThroughBottomLeft(const QPixmap &bitmap);
    // A picture a window carries: the bitmap, or none when the file is missing
    // or unreadable.
    static QPixmap carriedBitmap(const QString &windowsPath);

    void setPixmap(const QPixmap &pixmap);
    void setPicture(const QPicture &picture); // keeps its own copy
    void clear();

    Kind kind() const { return m_kind; }
    const QPixmap &pixmap() const { return m_pixmap; }
    const QPicture &picture() const { return m_picture; }
    QSize graphicSize() const;

    // The bitmap to draw on: created at the control's current size on first use
    // when the image holds no bitmap yet. Call update() after drawing.
    QPixmap &canvas();

    void setAutoSize(bool on);
    bool transparent() const { return m_transparent; }
    void setTransparent(bool on);

    // The general-purpose integer every component carries.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    QString hint() const { return m_hint; }
    void setHint(const QString &hint) { m_hint = hint; }

signals:
    void clicked();
    void doubleClicked();
    void mousePressed(QMouseEvent *event);
    void mouseReleased(QMouseEvent *event);
    void mouseMoved(QMouseEvent *event);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void applyAutoSize();

    Kind m_kind = Kind::None;
    QPixmap m_pixmap;
    QPicture m_picture;
    bool m_autoSize = false;
    bool m_transparent = false;
    bool m_pressed = false;
    int m_tag = 0;
    QString m_hint;
};

} // namespace platform
