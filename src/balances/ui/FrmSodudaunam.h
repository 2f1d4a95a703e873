#pragma once

#include "balances/LoaiSodu.h"
#include "balances/SoduModel.h"
#include "platform/report/ReportControl.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class CellCommitDelegate;

// The opening-balance window: the list of the year's opening balances with
// its filter and totals, entered in the grid (a unit that keeps accounts)
// or by balance kind. Changes stay in the window until "&Ghi đĩa" writes
// them all in one transaction; the cancels and closing keep nothing.
class FrmSodudaunam : public QWidget {
    Q_OBJECT
public:
    explicit FrmSodudaunam(QWidget *parent = nullptr);
    ~FrmSodudaunam() override;

    // The main-menu item: guard and right checked by the caller; shows the
    // window in the work area and binds its list.
    static FrmSodudaunam *open();
    // Binds the list to every balance, ordered by account.
    void ganDanhsach();

    QString chedo() const;
    SoduModel *model() const { return m_model; }
    QTableView *grid() const { return m_grid; }
    bool luoiTaikhoan() const { return m_luoi; }
    const ReportControl &report() const { return m_report; }

    void cmdAddClick();
    void cmdsuaClick();
    void cmdUpdateClick();
    void cmdDeleteClick();
    void CmdinClick();

    void Chedoxem();
    void Locsodu();
    void Tinhsoduvnd();
    void Hienthitheoloaisodu();
    void Capnhatdonvidoituong();
    void Laymamuclucns(int row);

    // A committed grid cell (the cell rules run here).
    void nhapO(int row, int column, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildFilter();
    void buildGuided();
    void buildLower();
    void unload();
    void batdauSua(bool them);
    void huySua();
    void napPicker();
    void tick(QCheckBox *box);
    void datTrangthai(const QString &text, bool sua);
    void dongHientaiDoi(const QModelIndex &current, const QModelIndex &previous);
    void hienHopNganSach();
    void hopNganSachDoi(QLineEdit *box);
    void Trolaivitricu();
    int dongHientai() const;
    int dongCoId(qint64 id) const;
    void diDenDong(int row, int column = -1);
    void baoSau(const QString &text);
    bool baoTuchoi();
    bool luuThaydoi();
    int loaiDangChon() const;
    HopTheoLoai hopTheoLoai() const;

    // focus rules of the boxes
    void hopVao(QLineEdit *box);
    void hopRa(QLineEdit *box);
    bool hopDoi(QLineEdit *box) const;
    void timNganSach(QLineEdit *muc, QLineEdit *tieumuc, QLineEdit *chitieu, bool nscd, bool ghiLuoi);
    void dienNganhang(QLineEdit *box);

    // keys
    void phim(QKeyEvent *event);
    void phimF4(QWidget *focus);
    void phimF5(QWidget *focus);
    void phimF6(QWidget *focus);
    void phimEnter(QWidget *focus, int key);
    bool laLuoi(QWidget *w) const;
    QString textLuoi() const;

    bool m_luoi = true;            // grid layout (the unit keeps accounts)
    SoduModel *m_model = nullptr;
    CellCommitDelegate *m_delegate = nullptr;
    ReportControl m_report;

    QLineEdit *m_mode = nullptr;   // Txtchedorieng
    QTableView *m_grid = nullptr;
    QWidget *m_frame2 = nullptr, *m_frame3 = nullptr, *m_frame4 = nullptr, *m_data1 = nullptr;
    QLineEdit *m_recnum = nullptr;
    QCheckBox *m_chkTaikhoan = nullptr, *m_chkPhongban = nullptr, *m_chkDoituong = nullptr;
    QLineEdit *m_taikhoan = nullptr, *m_phongban = nullptr, *m_doituong = nullptr;
    QComboBox *m_cboTaikhoan = nullptr, *m_cboPhongban = nullptr, *m_cboDoituong = nullptr;
    QListWidget *m_list1 = nullptr;
    QLabel *m_lblff = nullptr, *m_trangthai = nullptr, *m_trangthai1 = nullptr;
    QLineEdit *m_ten = nullptr, *m_SHtaikhoan = nullptr, *m_tennganhang = nullptr, *m_sotien = nullptr;
    QLineEdit *m_mucNSCD = nullptr, *m_tieumucNSCD = nullptr, *m_chitieuNSCD = nullptr;
    QLineEdit *m_mucNSNN = nullptr, *m_tieumucNSNN = nullptr, *m_chitieuNSNN = nullptr;
    QLineEdit *m_duno = nullptr, *m_duco = nullptr;
    QPushButton *m_add = nullptr, *m_sua = nullptr, *m_update = nullptr, *m_delete = nullptr,
                *m_in = nullptr, *m_close = nullptr;

    QString m_taikhoancu, m_sodunocu, m_soducocu;
    int m_dongdangnhap = -1;
    qint64 m_dongdangsua = 0;               // id of the balance a guided edit writes
    int m_solanchuyendong = 0;
    QString m_noidungkhivao;
    QWidget *m_dieukhienhientai = nullptr;
    QStringList m_dongtrenCot;              // 13 grid columns of the row above
    QHash<QString, QString> m_dongtrenHop;  // the six budget boxes of the row above
    bool m_napHop = false;                  // the boxes are being filled from the row
    bool m_timthayO = false;                // the last committed cell found its entry
    bool m_enterO = false;                  // Enter is committing the open cell
    bool m_dangDong = false;
    QString m_tuchoi;                       // a refused cell's message not shown yet
    int m_tuchoiDong = -1, m_tuchoiCot = -1;
};
