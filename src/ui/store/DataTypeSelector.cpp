/*
 * Builds a drop-down out of a label, a button and a list that are children of the screen, and
 * keeps the chosen row in m_chosen. Filling the list ends in choose, which stores the row, writes
 * the label and closes through hideList. toggleList opens the list with the keyboard focus, and
 * the event filter closes it when that focus goes or Escape is pressed.
 */
#include "ui/store/DataTypeSelector.h"
#include "ui/kit/Chrome.h"
#include <QKeyEvent>
#include <QListWidget>
#include <QToolButton>

namespace korvex {

namespace {

constexpr int kButtonWidth = 24;
constexpr int kItemHeight = 20;

} // namespace

DataTypeSelector::DataTypeSelector(QWidget* screen, int number, const QRect& area) : QObject(screen)
{
    const QString n = QString::number(number);
    m_label = new ClickableLabel(screen);
    m_label->setObjectName(QStringLiteral("lblDataType") + n);
    m_label->setGeometry(area.x(), area.y(), area.width() - kButtonWidth, area.height());
    m_label->setCursor(Qt::PointingHandCursor);
    m_label->setIndent(6);
    m_label->setAutoFillBackground(true);

    m_button = new QToolButton(screen);
    m_button->setObjectName(QStringLiteral("btnDataType") + n);
    // QRect::right() is x + width - 1, hence the + 1: with x 176 and width 120 the label is 96
    // wide and the button starts at 295 - 24 + 1 = 272.
    m_button->setGeometry(area.right() - kButtonWidth + 1, area.y(), kButtonWidth, area.height());
    m_button->setArrowType(Qt::DownArrow);
    m_button->setCursor(Qt::PointingHandCursor);

    m_list = new QListWidget(screen);
    m_list->setObjectName(QStringLiteral("lstDataType") + n);
    m_list->setGeometry(area.x(), area.bottom() + 1, area.width(), 0);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->hide();
    m_list->installEventFilter(this);
}

void DataTypeSelector::setItems(const QStringList& items, int chosen)
{
    m_list->clear();
    m_list->addItems(items);
    for (int row = 0; row < m_list->count(); ++row)
        m_list->item(row)->setSizeHint(QSize(0, kItemHeight));
    // The scroll bars are off, so the list must be tall enough for its rows: three items take 60
    // pixels plus the frame above and below.
    m_list->resize(m_list->width(), kItemHeight * m_list->count() + 2 * m_list->frameWidth());
    choose(chosen);
}

bool DataTypeSelector::isListShown() const
{
    return m_list->isVisible();
}

void DataTypeSelector::toggleList()
{
    if (!m_list->isHidden()) {
        hideList();
        return;
    }
    m_list->show();
    m_list->raise();
    m_list->setFocus(Qt::PopupFocusReason);
}

void DataTypeSelector::hideList()
{
    m_list->hide();
    m_list->setCurrentRow(m_chosen);
}

void DataTypeSelector::choose(int row)
{
    // A row outside the list becomes -1, which empties the label. This is set before hideList,
    // which moves the highlight to m_chosen.
    m_chosen = row >= 0 && row < m_list->count() ? row : -1;
    m_label->setText(m_chosen >= 0 ? m_list->item(m_chosen)->text() : QString());
    hideList();
}

bool DataTypeSelector::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list) {
        const auto isEscape = [event] { return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape; };
        switch (event->type()) {
        case QEvent::FocusOut:
            hideList();
            break;
        case QEvent::ShortcutOverride: // Escape closes the list, not the screen
            // Accepting the override makes Qt deliver Escape to the list as a key press, which the
            // next case handles.
            if (isEscape()) {
                event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress:
            if (isEscape()) {
                hideList();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace korvex
