#pragma once
#include <QObject>
#include <QRect>
#include <QStringList>

class QListWidget;
class QToolButton;
class QWidget;

namespace korvex {

class ClickableLabel;

// One resolution selector of the data screen: a label showing the chosen item with a
// button beside it (lblDataTypeN, btnDataTypeN), and the list of the items
// (lstDataTypeN), hidden until the label or the button is clicked. The list hides
// again when an item is chosen, on Escape, and when the focus leaves it. The choice is
// the item the label shows: the keyboard moves only the highlight, which goes back to
// the choice when the list closes without one. The screen wires the clicks, so that
// they run as its handlers.
class DataTypeSelector : public QObject {
    Q_OBJECT
public:
    // The controls on the screen, the label in `area` and the button at its right end.
    DataTypeSelector(QWidget* screen, int number, const QRect& area);

    ClickableLabel* label() const { return m_label; }
    QToolButton* button() const { return m_button; }
    QListWidget* list() const { return m_list; }

    // The items and the one chosen.
    void setItems(const QStringList& items, int chosen);
    // The row chosen last, the one the label shows; -1 when none.
    int index() const { return m_chosen; }
    bool isListShown() const;
    // Shows the list over whatever lies below it, or hides it when shown.
    void toggleList();
    void hideList();
    // The item at the row becomes the choice, shown in the label; the list hides.
    void choose(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ClickableLabel* m_label = nullptr;
    QToolButton* m_button = nullptr;
    QListWidget* m_list = nullptr;
    int m_chosen = -1;
};

} // namespace korvex
