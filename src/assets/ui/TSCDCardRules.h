#pragma once

#include <QObject>
#include <QString>

class CardTextBox;
class FrmTSCD;
class QLineEdit;

// The rules of the card's own boxes while a card is entered or edited:
// the type box (an abbreviation chosen on leaving; Nhanloaits numbers the
// asset), the unit boxes (abbreviation or unit code expanded), the free
// texts (expanded and cleaned), the year box (0 to 3000), and the amount
// boxes (the calculator on a double-click; a changed quantity, cost or
// opening depreciation carried into the opening history line, or refused).
class TSCDCardRules : public QObject {
    Q_OBJECT
public:
    explicit TSCDCardRules(FrmTSCD *window);
    // Applies the chosen type held in the result slots Ketqua1, 2, 5, 6.
    void Nhanloaits();
    // The leave rules (also run by the keys Enter, space and comma).
    // keyCode: the Thaychutat code of the key (9999 on leaving).
    void TxtloaiTS_LostFocus(int keyCode = 9999);
    void unitBoxLeft(QLineEdit *box, int keyCode = 9999);
    // F5 pressed: the type box's next leave skips its rule once.
    void noteF5() { m_DabamF5 = QStringLiteral("F5"); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool editing() const;
    bool changed(const QWidget *box) const;
    void entered(QWidget *box, const QEvent *focusIn);
    void left(QWidget *box);
    void freeTextLeft(CardTextBox *box);
    void yearBoxLeft(QLineEdit *box);
    void amountBoxLeft(QLineEdit *box);
    FrmTSCD *m_window;
    QString m_Giatrivao;   // the entry stamp: the box's name and its text
    QString m_DabamF5;
};
