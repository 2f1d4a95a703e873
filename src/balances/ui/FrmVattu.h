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
class VattuDaunamEdit;
class VattuGridModel;
class VattuKeys;

// The materials window: the opening stock of the year (mode
// "vattuHHdaunam", which it edits), the stock book ("xemvattu": summary
// and lines, with the rebuild) or the pick of an item in stock for a
// voucher line ("vattudanhap", modal). It owns the layout, the mode and the
// rows on show; the opening-stock commands and cell rules and the keys are
// parts of their own.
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
    bool daunam() const { return m_daunam; }
    bool laChon() const;
    VattuView view() const;
    const Recordset &rows() const { return m_rs; }
    QTableView *grid() const;
    QTableView *summaryGrid() const { return m_tonghop; }
    QTableView *detailGrid() const { return m_chitiet; }
    QLineEdit *recordBox() const { return m_recnum; }
    CellCommitDelegate *delegate() const { return m_delegate; }
    ReportControl &report() { return m_report; }

    // The edit state: "xem", "nap" or "sua" (also in Txtchedorieng).
    QString state() const { return m_state; }
    bool editing() const;
    void setState(const QString &state);

    void cmdtinhlaibangvattuClick();
    void CmdinClick();
    void cmdcloseClick();

    void Datnguonvattu();
    void Napdslocvattu();
    void Chonluoivattu();
    // The view state: captions, enabling, the grid read-only.
    void Datchedovattu();
    // The captions and enabling of an entry (them) or an edit of the opening stock.
    void Datchedosua(bool them);
    // The pick of the current summary row.
    void chonDong();

    // The rows read again (on the row of an id when given).
    void requery(qint64 keepId = -1);
    // True while the rows are read again.
    bool reading() const { return m_dangNap; }
    void diDen(int row, int column = -1);
    int dongHientai() const;
    qint64 idDong(int row) const;
    QString giatri(int row, const QString &field) const;
    void hienVitri();

signals:
    // The current row of the shown grid changed.
    void dongDoi(int row);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    void datTrangthai(const QString &text, bool sua);
    void unload();

    QString m_chedo;
    QString m_state = QStringLiteral("xem");
    bool m_daunam = false;
    Recordset m_rs;
    BoundQuery m_nguon;
    ReportControl m_report;
    VattuGridModel *m_model = nullptr;
    CellCommitDelegate *m_delegate = nullptr;
    VattuDaunamEdit *m_edit = nullptr;
    VattuKeys *m_keys = nullptr;
    QTableView *m_tonghop = nullptr, *m_chitiet = nullptr;
    QRadioButton *m_optChitiet = nullptr, *m_optTonghop = nullptr;
    QWidget *m_frame2 = nullptr;
    QCheckBox *m_chkKho = nullptr, *m_chkVattu = nullptr;
    QComboBox *m_cboKho = nullptr, *m_cboVattu = nullptr;
    QLabel *m_trangthai = nullptr, *m_trangthai1 = nullptr;
    QLineEdit *m_recnum = nullptr, *m_kieuform = nullptr, *m_chedorieng = nullptr;
    QPushButton *m_add = nullptr, *m_sua = nullptr, *m_update = nullptr, *m_delete = nullptr,
                *m_tinhlai = nullptr, *m_in = nullptr, *m_close = nullptr;
    bool m_dangNap = false;   // the rows are being read again
    bool m_dangDong = false;
};
