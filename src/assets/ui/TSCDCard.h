#pragma once

#include <QGroupBox>
#include <QVariantMap>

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
    QLineEdit *box(const QString &name) const;
    // The card with the values of the boxes a user types (and the sequence
    // number) put over its columns.
    QVariantMap readCard(QVariantMap card) const;
};
