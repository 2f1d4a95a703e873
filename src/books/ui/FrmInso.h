#pragma once

#include "books/Danhsachso.h"
#include "books/Inso.h"
#include "books/Locdanhsach.h"
#include "platform/report/ReportControl.h"

#include <QWidget>

class FrmTapnhatky;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QGroupBox;

// The book-printing window: the list of books, the period, the filters and
// the print options; "&In" builds the chosen book and opens its preview.
class FrmInso : public QWidget {
    Q_OBJECT
public:
    explicit FrmInso(QWidget *parent = nullptr);
    ~FrmInso() override;

    // The toolbar's book button: guard and right checked by the caller.
    static FrmInso *open();

    qint16 masoChon() const;
    void chonSo(int row);
    void Datnutin();
    void CmdinClick();
    void cmdcloseClick();
    const ReportControl &report() const { return m_report; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Datdieukienso();
    // The options column as wide as its widest row, and the window grown to
    // show all the chosen book's options where the work area has room.
    void fitOptions();
    void Datsanso(qint16 maso);
    void Napdsdoituongphongban();
    void chonTaikhoan();
    bool roiTaikhoan();
    void napLoaitien();
    void napNganhang();
    void napTaikhoan();
    void chonDoituong(QLineEdit *box);
    void inChitiet(DieukienSo dk, LuachonIn lc);
    void inTonghop(DieukienSo dk, LuachonIn lc);
    void roiKy();
    bool roiNgay(QLineEdit *box);
    bool roiOdangnhap();
    void Thaykytatky();
    void roiLetren();

    QVector<MucSo> m_so;
    int m_vitri = 0;
    // The currency, bank and account lists are read when their box is first shown.
    bool m_coLoaitien = false, m_coNganhang = false, m_coTaikhoan = false;
    // What narrows the party and unit lists, and the filter they were last read with.
    LocDanhsach m_locds;
    QString m_nguondt, m_nguonpb;
    bool m_dangbao = false;   // the wrong-account message is showing
    bool m_chonlaitk = false; // the refused account is selected when the box has the keyboard again
    QString m_taikhoango;     // the account box's text as last typed
    QString m_kyvao;          // the period box's text when it got the focus
    QString m_ngayvao;        // the text of the date box that got the focus last, as it was then
    ReportControl m_report;
    QListWidget *m_list;
    QLineEdit *m_tenso, *m_thang, *m_ngay1, *m_ngay2, *m_doituong, *m_phongban, *m_letren;
    QComboBox *m_combothang, *m_loaitien, *m_nganhang, *m_taikhoan, *m_dsdoituong, *m_dsphongban;
    QRadioButton *m_optthang, *m_opttuychon, *m_boketchuyen, *m_layketchuyen, *m_insotonghop, *m_insochitiet;
    QCheckBox *m_checkdoituong, *m_checkphongban, *m_khongngattrang;
    QCheckBox *m_loaidonvi, *m_khoinganh, *m_madonvi, *m_pbantrongdoituong;
    QLabel *m_lblloaitien, *m_lblnganhang, *m_lbltaikhoan;
    QGroupBox *m_ketchuyen, *m_loc, *m_buttoantonghop;
    QPushButton *m_in, *m_close;
    FrmTapnhatky *m_tapnhatky;
    QScrollArea *m_options;
};
