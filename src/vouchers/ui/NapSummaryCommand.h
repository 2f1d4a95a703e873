#pragma once

#include <QObject>

class FrmNap;

// "Sửa bảng tổng hợp": edits the descriptions of the summary of the
// voucher shown or, when the search listed the vouchers without a summary
// ("Chưa có bảng TH"), builds and stores the summaries of every listed
// voucher and closes the window.
class NapSummaryCommand : public QObject {
    Q_OBJECT
public:
    explicit NapSummaryCommand(FrmNap *window);
    void Cmdsuabangtonghop_Click();

private:
    void rebuildListed();
    FrmNap *m_w;
};
