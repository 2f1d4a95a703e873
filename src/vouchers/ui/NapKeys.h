#pragma once

#include "vouchers/NapKeyTable.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class FrmNap;
struct GridLookupPlan;
class NapLineEntry;
class NapLineGrid;
class QKeyEvent;

// The key scheme of the voucher-entry window: every key released in the
// window goes through the key table; the grid's own actions are done
// here, the others through hooks that their parts install (unset: the
// key does nothing).
class NapKeys : public QObject {
    Q_OBJECT
public:
    NapKeys(FrmNap *window, NapLineGrid *grid, NapLineEntry *lines);
    ~NapKeys() override;

    using ControlHook = std::function<void(QWidget *focused)>;
    // F6 on any control in entry.
    void setFillHook(ControlHook hook) { m_fill = std::move(hook); }
    // F7: pick payment-order lines.
    void setPaymentOrderHook(std::function<void()> hook) { m_paymentOrders = std::move(hook); }
    // F5 on a header or panel box.
    void setBoxLookupHook(ControlHook hook) { m_boxLookup = std::move(hook); }
    // Enter, Space or comma on a header or panel box (the Thaychutat key code).
    void setBoxExpandHook(std::function<void(QWidget *focused, int keyCode)> hook) { m_boxExpand = std::move(hook); }

    // The control to go back to after Esc, which receives a pick (Odangnhap).
    QWidget *Odangnhap() const { return m_target; }

    // One key release as the window receives it.
    void Form_KeyUp(int key, Qt::KeyboardModifiers modifiers, QWidget *focused);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool inWindow(QWidget *w) const;
    bool typeIntoDescription(QKeyEvent *e);
    QString controlName(QWidget *focused) const;
    void perform(NapKeyAction action, QWidget *focused, int key);
    void clear(QWidget *focused);
    void clearGridCells(int column);
    void clearBoxGroup(const QString &name);
    void paste(QWidget *focused);
    void gridLookup();
    void choosePostingType();
    void showPostingTypes();
    void pickStock(int row);
    void pickAsset(int row, const GridLookupPlan &plan);
    void page(bool next);
    // The summary-table state: true when the key was handled there.
    bool summaryKey(NapKeyAction action, int key);

    FrmNap *m_w;
    NapLineGrid *m_grid;
    NapLineEntry *m_lines;
    QPointer<QWidget> m_target;
    const QEvent *m_keyUpDone = nullptr;   // the release just handled, while it goes on to the parents
    int m_keyUpDoneKey = 0;
    QPointer<QWidget> m_keyUpDoneAt;
    ControlHook m_fill, m_boxLookup;
    std::function<void()> m_paymentOrders;
    std::function<void(QWidget *, int)> m_boxExpand;
};
