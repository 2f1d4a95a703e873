#pragma once

#include "balances/Vattu.h"
#include "platform/db/Recordset.h"
#include "platform/report/ReportControl.h"

#include <QWidget>

class CellCommitDelegate;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class VattuGridModel;

// The materials window: the opening stock of the year (mode
// "vattuHHdaunam", which it edits), the stock book ("xemvattu": summary
// and lines, with the rebuild) or the pick of an item in stock for a
// voucher line ("vattudanhap", modal).
class FrmVattu : public QWidget {
    Q_OBJECT
public:
    explicit FrmVattu(const QString &mode, QWidget *parent = nullptr);
    ~FrmVattu() override;

    // The openers (no menu item): the window in the work area.
    static FrmVattu *openDaunam();
    static FrmVattu *openSokho();
    // The pick, modal over owner, on the year's stock summary: true when a
    // row was chosen (Ketqua1 "tonghopvattuHH", VTTSdachon its row).
    static bool chonVattu(QWidget *owner);

    QString chedo() const { return m_chedo; }
    VattuView view() const;
    const Recordset &rows() const { return m_rs; }
    QTableView *grid() const;
    ReportControl &report() { return m_report; }

    void cmdAddClick();
    void cmdsuaClick();
    void cmdUpdateClick();
    void cmdDeleteClick();
    void cmdtinhlaibangvattuClick();
    void CmdinClick();
    void cmdcloseClick();

    void Datnguonvattu();
    void Napdslocvattu();
    void Chonluoivattu();
    void Datchedovattu();
    // A committed cell of the opening stock (the cell rules run here).
    void nhapO(int row, int column, const QString &text);
    // The pick of the current summary row.
    void chonDong();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    void requery(qint64 keepId = -1);
    void hienVitri();
    void diDen(int row, int column = -1);
    int dongHientai() const;
    qint64 idDong(int row) const;
    void nhoDong();
    void Trolaivitricu();
    void datTrangthai(const QString &text, bool sua);
    void dongDoi(int row);
    void batdau(bool them);
    bool huy();
    void unload();

    QString m_chedo;
    QString m_state = QStringLiteral("xem");
    bool m_daunam = false;
    Recordset m_rs;
    BoundQuery m_nguon;
    ReportControl m_report;
    VattuGridModel *m_model = nullptr;
    CellCommitDelegate *m_delegate = nullptr;
    QTableView *m_tonghop = nullptr, *m_chitiet = nullptr;
    QRadioButton *m_optChitiet = nullptr, *m_optTonghop = nullptr;
    QWidget *m_frame2 = nullptr;
    QCheckBox *m_chkKho = nullptr, *m_chkVattu = nullptr;
    QComboBox *m_cboKho = nullptr, *m_cboVattu = nullptr;
    QLabel *m_trangthai = nullptr, *m_trangthai1 = nullptr;
    QLineEdit *m_recnum = nullptr, *m_kieuform = nullptr, *m_chedorieng = nullptr;
    QPushButton *m_add = nullptr, *m_sua = nullptr, *m_update = nullptr, *m_delete = nullptr,
                *m_tinhlai = nullptr, *m_in = nullptr, *m_close = nullptr;
    qint64 m_idthem = -1;     // the row being added
    bool m_dangNap = false;   // the rows are being read again
    bool m_daxoa = false;
    bool m_dangDong = false;
    QString m_nhoKho, m_nhoTen, m_nhoGia;
};
