// The radio group of the forms (see radio_group.h).
#include "platform/controls/radio_group.h"

#include <QFontMetrics>
#include <QPalette>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace platform {

RadioGroup::RadioGroup(QWidget *parent) : QGroupBox(parent) {}

void RadioGroup::addItem(const QString &text)
{
    // The button is a child of the box with no layout; its place and size come only from
    // arrange().
    auto *button = new QRadioButton(text, this);
    button->setObjectName(text);
    // The group decides which button is checked, so that "no item" is possible.
    button->setAutoExclusive(false);
    connect(button, &QRadioButton::toggled, this,
            [this, button](bool checked) { buttonToggled(button, checked); });
    // m_items and m_buttons grow together, so an item's index is also its button's index.
    m_items.append(text);
    m_buttons.append(button);
    // A child added to a box that is already shown stays hidden unless it is shown here.
    if (isVisible())
        button->show();
    arrange();
}

void RadioGroup::setColumns(int columns)
{
    // There is always at least one column, so arrange() never divides by zero.
    m_columns = qMax(1, columns);
    arrange();
}

void RadioGroup::setItemIndex(int index)
{
    // Any index out of range clears the selection, the same as -1.
    if (index < -1 || index >= m_items.size())
        index = -1;
    if (index == m_itemIndex)
        return;
    // While this flag is set, buttonToggled ignores the toggles that these setChecked calls cause,
    // so the loop does not call back into setItemIndex.
    m_settingIndex = true;
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(i == index);
    m_settingIndex = false;
    m_itemIndex = index;
    if (index >= 0)
        emit clicked();
}

void RadioGroup::buttonToggled(QRadioButton *button, bool checked)
{
    if (m_settingIndex)
        return;
    // A user click on an unchecked button arrives here with checked true and goes through
    // setItemIndex, which unchecks the previous button and emits clicked.
    const int index = m_buttons.indexOf(button);
    if (!checked) {
        // A click on the checked button cannot take the selection away.
        if (index == m_itemIndex) {
            m_settingIndex = true;
            button->setChecked(true);
            m_settingIndex = false;
        }
        return;
    }
    setItemIndex(index);
}

QColor RadioGroup::color() const
{
    return palette().color(QPalette::Window);
}

void RadioGroup::setColor(const QColor &color)
{
    QPalette own = palette();
    own.setColor(QPalette::Window, color);
    setPalette(own);
    setAutoFillBackground(true);
    m_parentColor = false;
}

void RadioGroup::setParentColor()
{
    // With no colour of its own and no background fill, the parent's surface shows through the
    // box.
    setPalette(QPalette());
    setAutoFillBackground(false);
    m_parentColor = true;
}

void RadioGroup::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    arrange();
}

void RadioGroup::arrange()
{
    if (m_buttons.isEmpty())
        return;
    // The buttons share the area inside the frame, below the caption, in equal
    // columns and rows; buttons on the frame line would hide it.
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    QRect area = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, this);
    const int margin = 2;
    area.adjust(margin, 0, -margin, 0);
    // A box too short for its contents area gets a one-pixel strip one text line below the top, so
    // the buttons still get a place.
    if (area.height() < 1)
        area = QRect(margin, QFontMetrics(font()).height(), width() - 2 * margin, 1);
    // Rows round up: 5 buttons in 2 columns make 3 rows; in a 200×90 area each cell is 100×30, and
    // button 4 sits at row 2, column 0, which is 60 pixels below the area's top.
    const int rows = (m_buttons.size() + m_columns - 1) / m_columns;
    const int cellWidth = qMax(1, area.width() / m_columns);
    const int cellHeight = qMax(1, area.height() / rows);
    for (int i = 0; i < m_buttons.size(); ++i) {
        const int row = i / m_columns;
        const int column = i % m_columns;
        m_buttons[i]->setGeometry(area.left() + column * cellWidth, area.top() + row * cellHeight,
                                  cellWidth, cellHeight);
    }
}

} // namespace platform
