#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QToolButton;

// A field chooser: the fields on offer in the left list (`LBSource`), the
// chosen ones in the right list (`LBDestination`), and six buttons between
// them that move entries across or reorder the chosen ones. The right list,
// top to bottom, is the choice and its order.
//
// Each entry carries an id (the field number) besides its caption, so the
// choice never depends on two captions being different.
class TFExchangeListBox : public QWidget
{
    Q_OBJECT
public:
    // The buttons, in the order of their hints "Button1Hint" to "Button6Hint".
    enum Button { Add, Remove, AddAll, RemoveAll, MoveUp, MoveDown, ButtonCount };

    struct Entry
    {
        int id;
        QString caption;
    };

    explicit TFExchangeListBox(QWidget *parent = nullptr);

    // Offers `entries` in the left list, in order, and empties the right one.
    void setEntries(const QList<Entry> &entries);
    // The ids of the chosen entries, top to bottom.
    std::vector<int> chosen() const;

    // Titles of the two lists and the hint of each button; an empty text
    // keeps the one shown.
    void setTitles(const QString &source, const QString &destination);
    void setHint(Button b, const QString &hint);

    QListWidget *source() const { return m_source; }
    QListWidget *destination() const { return m_destination; }
    QToolButton *button(Button b) const { return m_buttons[size_t(b)]; }

    // What the buttons do.
    void addSelected();
    void removeSelected();
    void addAll();
    void removeAll();
    void moveUp();
    void moveDown();

signals:
    void choiceChanged();

private:
    // Moves the selected entry of `from` to the end of `to`; `from` then
    // selects the entry that took its place, or its new last entry.
    void moveSelected(QListWidget *from, QListWidget *to);
    void moveAll(QListWidget *from, QListWidget *to);
    void swapSelected(int step);

    QLabel *m_sourceTitle, *m_destinationTitle;
    QListWidget *m_source, *m_destination;
    std::array<QToolButton *, ButtonCount> m_buttons{};
};
