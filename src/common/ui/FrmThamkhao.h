#pragma once

#include "common/RecordsetModel.h"
#include "common/Thamkhao.h"
#include "common/TSdangdung.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableView;

// The pick-from-list window: one grid per list, the assets-in-use frame
// and, in the mode "tinhtoan", the calculator.
class FrmThamkhao : public QDialog {
    Q_OBJECT
public:
    explicit FrmThamkhao(QWidget *parent = nullptr);

    QString chedo() const;
    void setChedo(const QString &mode);
    void setChedoriengfrmgoi(const QString &state);

    // Shows a prepared list in its grid, laid out, positioned as prepared.
    void hienDanhsach(DanhsachThamkhao &&list);
    QString luoiDangHien() const { return m_list.grid; }
    QTableView *luoi(const QString &name) const;

    // Loads the assets-in-use list from the filters (and its drop-downs).
    void NapdsTSdangdung();

    // Calculator (mode "tinhtoan").
    void chuanbiMaytinh();
    void Momaytinh(const QString &value);

    // Handlers named as the window's events.
    void cmdCancel_Click();
    void chonTrongLuoi(const QString &grid);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void buildGrids();
    // Sizes the columns to their texts within the grid's width.
    void fitColumns(QTableView *grid);
    void buildAssetsFrame();
    void buildCalculator();
    bool Form_KeyUp(QWidget *focus, int key, Qt::KeyboardModifiers mods);
    void syncCurrentRow(QTableView *grid);
    void hienThongbao(const QString &text, QWidget *returnTo, bool focusMessage);
    void NapdslocTSdangdung();
    void locTSChanged(QCheckBox *check);
    // calculator
    void Cmdcong_Click();
    void cmdtru_Click();
    void cmdnhan_Click();
    void cmdchia_Click();
    void cmdngoac_Click();
    void Txtketqua_DblClick();
    void cmdOK_Click();
    void cmdxoa_Click();
    void List1_Click();
    void Txtluuketqua_DblClick();
    // Stores an edit of the stored entry's box: when it is left, and when
    // the calculator is closed, however that is done.
    void Txtluuketqua_LostFocus();
    void typeOperator(const QString &op);

    QMap<QString, QTableView *> m_grids;
    RecordsetModel *m_model = nullptr;
    DanhsachThamkhao m_list;
    QPlainTextEdit *m_thongbao = nullptr;
    QTableView *m_returnGrid = nullptr;
    QPushButton *m_cancel = nullptr;
    QLineEdit *m_chedo = nullptr;
    QLineEdit *m_chedorieng = nullptr;
    // assets in use
    QFrame *m_frameTS = nullptr;
    QCheckBox *m_checkPB = nullptr, *m_checkTS = nullptr;
    QLineEdit *m_txtPB = nullptr, *m_txtTS = nullptr;
    QComboBox *m_comboPB = nullptr, *m_comboTS = nullptr;
    Recordset m_dsPB, m_dsTS;
    bool m_txtPBChanged = false, m_txtTSChanged = false;
    // calculator
    QFrame *m_frameTinhtoan = nullptr;
    QLineEdit *m_tinhtoan = nullptr, *m_ketqua = nullptr, *m_luuketqua = nullptr;
    QListWidget *m_list1 = nullptr;
    QPushButton *m_tinh = nullptr;
    int m_previousEntry = 0;
    bool m_inListClick = false;
    bool m_luuketquaChanged = false;

public:
    int Solanluu = 0;
};
