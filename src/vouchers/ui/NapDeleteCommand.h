#pragma once

#include <QObject>

class FrmNap;

// "&Xoá" of the voucher window: while a voucher is entered or edited it
// deletes the current line of the work table; while viewing, the voucher
// shown with everything it posted.
class NapDeleteCommand : public QObject {
    Q_OBJECT
public:
    explicit NapDeleteCommand(FrmNap *window);
    void cmdDelete_Click();
    void Xoadongchungtu();
    void Xoachungtu();

private:
    FrmNap *m_w;
};
