#pragma once

#include <QGroupBox>
#include <QHash>
#include <QVariantMap>

class CardTextBox;
class QLineEdit;

// The card of the asset on show: its boxes, filled from the card's columns,
// read-only while viewing.
class TSCDCard : public QGroupBox {
    Q_OBJECT
public:
    explicit TSCDCard(QWidget *parent = nullptr);
    // Shows a card (columns by lower-case name); an empty card empties the boxes.
    void showCard(const QVariantMap &card);
    // Locks the boxes the edit state opens (TxtMaloaiTS stays locked).
    void setLocked(bool viewing);
    // A line box by name (null for a free-text box).
    QLineEdit *box(const QString &name) const;
    // Any box by name: a line box or a free-text box.
    QWidget *field(const QString &name) const;
    // A free-text box made taller (times its one-line height) and brought in
    // front of the boxes below it, or back to one line (times 1).
    void setTall(QWidget *box, int times);
    // The card with the values of the boxes a user types (and the sequence
    // number) put over its columns.
    QVariantMap readCard(QVariantMap card) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place(CardTextBox *box);
    // The place a free-text box keeps in the layout, one line high.
    QHash<CardTextBox *, QWidget *> m_slots;
};
