#pragma once

#include "ledger/Mochungtu.h"

#include <QObject>

class FrmNap;

// "&Nhập mới" / "&Huỷ nhập" of the voucher window: starts a new voucher on
// emptied work tables, or abandons it and returns to the voucher shown.
class NapEntryCommand : public QObject {
    Q_OBJECT
public:
    explicit NapEntryCommand(FrmNap *window);
    void cmdAdd_Click();

private:
    void start();
    void cancel();
    FrmNap *m_w;
    VoucherListQuery m_savedList;   // NguonData1luu
};
