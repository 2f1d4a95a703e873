#pragma once

#include <QObject>

class FrmTSCD;

// The depreciation mode's "&Ghi đĩa" (the year's table stored with its
// history lines, recomputation and voucher) and "&Xoá" (a year's table
// deleted).
class TSCDDepreciationStore : public QObject {
    Q_OBJECT
public:
    explicit TSCDDepreciationStore(FrmTSCD *window);
    void cmdUpdate_Click();
    void cmdDelete_Click();

private:
    // Back to viewing the year in the list (refilled first when asked).
    void showStored(bool refillYears);
    FrmTSCD *m_window;
};
