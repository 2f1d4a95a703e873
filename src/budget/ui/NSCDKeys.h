#pragma once

#include <QObject>
#include <QPointer>

class FrmNSCD;
class NSCDHeader;
class NSCDReportGrids;
class QWidget;
class Recordset;
struct NSCDContext;

// The key scheme of the budget report window: it sees each key of the
// window's controls before the focused control and carries out its
// commands.
class NSCDKeys : public QObject {
    Q_OBJECT
public:
    explicit NSCDKeys(FrmNSCD *window);
    // True when the key was used.
    bool Form_KeyDown(QWidget *focus, int key, Qt::KeyboardModifiers mods);
    void Form_KeyUp(QWidget *focus, int key, Qt::KeyboardModifiers mods);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // Closes the open cell editor, taking its text in (`keep`) or dropping it.
    void dongO(QWidget *editor, bool keep);
    bool xoaO(QWidget *focus, bool onGrid);
    bool phimF5(const QString &name, bool onGrid);
    void laySocu(QWidget *focus, bool onGrid);

    FrmNSCD *m_w;
    NSCDContext &m_ctx;
    Recordset &m_register;
    NSCDHeader *m_header;
    NSCDReportGrids *m_grids;
    QPointer<QWidget> m_Dieukhientruoc;   // where F5 was pressed
};
