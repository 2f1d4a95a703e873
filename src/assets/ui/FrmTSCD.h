#pragma once

#include "assets/AssetContext.h"
#include "assets/AssetList.h"

#include <QWidget>

class AssetListModel;
class QLabel;
class QLineEdit;
class QTableView;
class TSCDCard;
class TSCDCardCommands;
class TSCDCommandBar;
class TSCDDepreciationCommands;
class TSCDDepreciationView;
class TSCDDetailPanes;
class TSCDListFilter;
class NapNavigator;

// The fixed-asset window in one of its two modes: the register ("tscd")
// with the asset list, its filters, the card and the three detail panes;
// or the yearly depreciation table ("haomon"). It owns the layout and the
// edit state; the list, the filters, the card, the panes, the depreciation
// view and the commands are parts of their own, and what they decide is
// window-free code reading the window's TSCDContext.
class FrmTSCD : public QWidget {
    Q_OBJECT
public:
    // Opens the window in a mode ("tscd" or "haomon"); an open window of the
    // other mode is closed first (when it may close). Null when it cannot open.
    static FrmTSCD *open(const QString &mode);
    static FrmTSCD *current();
    ~FrmTSCD() override;

    TSCDContext &context() { return m_ctx; }
    AssetList &list() { return m_list; }
    TSCDCommandBar *commands() const { return m_commands; }
    TSCDListFilter *filters() const { return m_filter; }
    TSCDCard *card() const { return m_card; }
    TSCDDetailPanes *panes() const { return m_panes; }
    TSCDDepreciationView *depreciation() const { return m_haomon; }
    QLabel *stateLabel() const { return m_stateLabel; }

    // The list of the mode and filters (opened again only when it changed),
    // then the filter lists; nothing while adding or editing.
    void Napdanhsachts();
    void NapdslocTSCD();
    // The record box, the edit button and the card and panes of the asset on show.
    void Data1_Reposition();
    // Captions, enabling and locking for a state ("xem", "nap", "sua").
    void DatchedoTSCD(const QString &state);
    // Sets the edit state (Txtchedorieng).
    void setState(const QString &state);
    // The status label's caption and colours: viewing, or an entry/edit.
    void showStatus(const QString &caption, bool viewing);
    // The asset search's hand-over: the marked assets are listed.
    void showChosenAssets();
    // "&Kết thúc": closes the window unless a card or table is being edited.
    bool closeWindow();
    // "Tra cứu TS".
    void cmdtracuu_Click();
    // Opens the list on show again at a position (kept within the list).
    void reopenList(int position);
    // Opens the list on show again on a card (the last row when it is not listed).
    void showAssetWithId(qint64 id);
    // The record box's Enter.
    void recordNumberEntered(const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    explicit FrmTSCD(const QString &mode, QWidget *parent = nullptr);
    void Form_Load();
    void Form_Unload();
    void Checkloc_Click(bool ticked);
    void yearChosen(const QString &year);
    void listRowClicked(int row);
    void showListPosition();

    TSCDContext m_ctx;
    AssetList m_list;
    bool m_Danapxong = false;
    bool m_unloaded = false;
    AssetListModel *m_listModel = nullptr;
    QTableView *m_listGrid = nullptr;
    QLabel *m_stateLabel = nullptr;
    QLabel *m_stateLabel1 = nullptr;
    QLineEdit *m_modeBox = nullptr;
    NapNavigator *m_record = nullptr;
    TSCDCommandBar *m_commands = nullptr;
    TSCDListFilter *m_filter = nullptr;
    TSCDCard *m_card = nullptr;
    TSCDDetailPanes *m_panes = nullptr;
    TSCDDepreciationView *m_haomon = nullptr;
    QWidget *m_register = nullptr;
    TSCDDepreciationCommands *m_depreciationCommands = nullptr;
    TSCDCardCommands *m_cardCommands = nullptr;
};

extern const QString kTSCDUnfinished;
