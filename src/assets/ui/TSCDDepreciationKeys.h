#pragma once

#include <QObject>
#include <QPointer>

class FrmTSCD;
class QLineEdit;
class QWidget;

// The depreciation table's keys: amount typing in the amount and note
// columns, PageUp/PageDown through the table while viewing, Ctrl+Shift+D
// (a row of the table being entered or edited deleted after its question),
// F4 and F6 (the current cell emptied), F8 (the calculator), F9 (the
// clipboard typed into the current cell), abbreviations expanded, and Esc
// in the year list back to the control of the last F5 (the table at first).
class TSCDDepreciationKeys : public QObject {
    Q_OBJECT
public:
    explicit TSCDDepreciationKeys(FrmTSCD *window);
    ~TSCDDepreciationKeys() override;
    void Form_KeyUp(int key, Qt::KeyboardModifiers modifiers, QWidget *focused);
    // Xoadongchitiet on the table.
    void deleteRow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The editor of the current cell, opened when the pane has none.
    static QLineEdit *openCell(QWidget *focused);
    FrmTSCD *m_w;
    QPointer<QWidget> m_Oluctruoc;
};
