#pragma once

#include <QObject>
#include <QPointer>

class FrmTSCD;
class QWidget;
class TSCDCardRules;
class TSCDCardStore;
class TSCDDetailEditor;

// The register's key scheme: every key released in the window goes through
// Form_KeyUp (amount typing, F4 clear, F5 look-ups, F6 the previous card's
// values, F8 calculator, F9 paste, PageUp/PageDown, Ctrl+Shift+D, Enter
// arithmetic and the abbreviations).
class QEvent;
class QKeyEvent;
class QWidget;

// The key release (not auto-repeated) that an application-wide filter sees
// for a control of `window` holding the focus, with that control; nullptr
// for any other event.
QKeyEvent *releasedKeyIn(QWidget *window, QObject *watched, QEvent *event, QWidget **focused);

class TSCDKeys : public QObject {
    Q_OBJECT
public:
    TSCDKeys(FrmTSCD *window, TSCDCardRules *rules, TSCDCardStore *store, TSCDDetailEditor *editor);
    ~TSCDKeys() override;
    void Form_KeyUp(int key, Qt::KeyboardModifiers modifiers, QWidget *focused);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool editing() const;
    bool viewing() const;
    // The control a key acts on: a grid for its cell editor, else itself.
    QWidget *control(QWidget *focused) const;
    bool isAmountControl(QWidget *c) const;
    int column(QWidget *c) const;
    // Writes a text into the current cell of a detail grid (through its rules).
    void setCell(QWidget *grid, const QString &text);
    void lookup(QWidget *c);
    void previousValue(QWidget *c, QWidget *focused);
    void clear(QWidget *c, QWidget *focused);
    bool arithmetic(QWidget *c, QWidget *focused);
    void expand(QWidget *c, QWidget *focused, int keyCode);
    void page(bool next);

    FrmTSCD *m_w;
    TSCDCardRules *m_rules;
    TSCDCardStore *m_store;
    TSCDDetailEditor *m_editor;
    QPointer<QWidget> m_Oluctruoc;   // the control of the last F5
};
