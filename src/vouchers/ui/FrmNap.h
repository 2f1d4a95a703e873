#pragma once

#include "ledger/Mochungtu.h"
#include "vouchers/CellRules.h"
#include "vouchers/NapState.h"
#include "vouchers/VoucherList.h"

#include <QWidget>

#include <optional>

class NapBusinessPanels;
class NapCommandBar;
class NapEntryCommand;
class NapBoxRules;
class NapHeaderBoxes;
class NapKeys;
class NapLineDetail;
class NapLineEntry;
class NapLineGrid;
class NapNavigator;
class QLabel;
class QLineEdit;
class QListWidget;
class VoucherLinesModel;

// The voucher-entry window: its layout and its edit state. The header
// boxes, the line grid with its detail strip, the list's navigation and
// the command buttons are parts of their own; the state of the voucher
// worked on is the window's NapState.
class FrmNap : public QWidget {
    Q_OBJECT
public:
    // Opens the window in the work area on a list (by default the vouchers
    // of the latest voucher's type). Null when the list cannot be read
    // (the error has been shown).
    static FrmNap *open(const std::optional<VoucherListQuery> &list = std::nullopt);
    static FrmNap *current();
    ~FrmNap() override;

    const NapState &state() const { return m_state; }
    // The quantity of the item or asset picked last for a line.
    void setPickedStock(const QString &quantity) { m_state.Tonkhochon = quantity; }
    VoucherList &list() { return m_list; }
    // The list's origin ("kiemtra", "tracuu"), set by the window that opens it.
    void setListOrigin(const QString &origin);

    // Applies the type in TxtloaiCT: relists while viewing, numbers in entry.
    void Chonloaict();
    // Shows the voucher the list stands on.
    void Data1_Reposition();
    // Locks or unlocks the window for a state ("xem", "nap", "sua").
    void Datchedochungtu(const QString &mode);
    void Datcontro();
    void setMode(const QString &mode);
    // "&Kết thúc": closes the window in viewing.
    bool closeWindow();
    // Shows the cash and bank balance text (Txtsotientonquy and the panel's label).
    void showBalance(const QString &text);
    NapState &entryState() { return m_state; }
    // The key scheme, where the F5, F6 and F7 parts plug in.
    NapKeys *keys() const { return m_keys; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend class NapEntryCommand;
    friend class NapEditCommand;
    friend class NapSummaryCommand;
    friend class NapMemoryKeys;
    friend class NapDeleteCommand;
    explicit FrmNap(QWidget *parent = nullptr);
    // Units without double-entry accounts: the business chooser in entry.
    void startBusinessEntry();
    void Form_Load();
    bool Mochungtu(const std::optional<VoucherListQuery> &list);
    bool openList(const VoucherListQuery &query);
    void Form_Unload();
    void fitGrid();
    void showLines(qint64 idct, bool paymentOrder);
    void showCommands(const QString &ngayct);
    void showStateLabel();
    void cmdtracuu_Click();
    void recordNumberEntered(const QString &text);
    CellContext cellContext();

    NapState m_state;
    VoucherList m_list;
    VoucherLinesModel *m_lines = nullptr;
    NapHeaderBoxes *m_header = nullptr;
    NapLineGrid *m_grid = nullptr;
    NapLineEntry *m_lineEntry = nullptr;
    NapKeys *m_keys = nullptr;
    NapLineDetail *m_detail = nullptr;
    NapNavigator *m_navigator = nullptr;
    NapCommandBar *m_commands = nullptr;
    QLabel *m_stateLabel = nullptr;
    QLabel *m_stateLabel1 = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_hint = nullptr;
    QLineEdit *m_modeBox = nullptr;
    QLineEdit *m_originBox = nullptr;
    QLineEdit *m_balance = nullptr;
    QListWidget *m_postingTypes = nullptr;
    NapEntryCommand *m_entry = nullptr;
    NapBoxRules *m_rules = nullptr;
    NapBusinessPanels *m_panels = nullptr;
    bool m_unloaded = false;
};
