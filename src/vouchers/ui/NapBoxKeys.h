#pragma once

#include <QObject>

class FrmNap;
class QLineEdit;
class QWidget;

// Enter, Space and comma in the voucher window's header, panel and line
// boxes: the abbreviation typed at the caret is completed, the boxes that
// depend on it are filled, and in some boxes the focus moves on.
class NapBoxKeys : public QObject {
    Q_OBJECT
public:
    explicit NapBoxKeys(FrmNap *window);
    // One key on a box (keyCode: PhimEnter, PhimSpace or PhimComma).
    void expand(QWidget *focused, int keyCode);

private:
    QLineEdit *box(const char *name) const;
    QLineEdit *panelBox(const char *name) const;
    static void focus(QWidget *w);
    void lineBank(QLineEdit *b);
    FrmNap *m_w;
};
