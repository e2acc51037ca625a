// The radio group of the forms: a captioned box of option buttons laid out in
// columns, with one ItemIndex (-1 for none). Clicked is emitted whenever the
// selection changes to an item, by the user or by setItemIndex; clearing the
// selection (-1) or setting the same item again emits nothing.
#pragma once

#include <QColor>
#include <QGroupBox>
#include <QList>
#include <QStringList>

class QRadioButton;

namespace platform {

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(QWidget *parent = nullptr);

    QStringList items() const { return m_items; }
    void addItem(const QString &text);
    int columns() const { return m_columns; }
    void setColumns(int columns);

    int itemIndex() const { return m_itemIndex; }
    void setItemIndex(int index);
    QString itemText(int index) const { return m_items.value(index); }
    QRadioButton *button(int index) const { return m_buttons.value(index); }

    // The box's own colour; setParentColor() takes its parent's colour again.
    QColor color() const;
    void setColor(const QColor &color);
    void setParentColor();
    bool parentColor() const { return m_parentColor; }

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

signals:
    void clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();
    void buttonToggled(QRadioButton *button, bool checked);

    QStringList m_items;
    QList<QRadioButton *> m_buttons;
    int m_columns = 1;
    int m_itemIndex = -1;
    bool m_parentColor = true;
    bool m_settingIndex = false;
    int m_tag = 0;
};

} // namespace platform
