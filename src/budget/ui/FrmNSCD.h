#pragma once

#include "budget/NSCDSession.h"
#include "platform/db/Recordset.h"

#include <QPointer>
#include <QWidget>

class NapNavigator;
class NSCDFilterPanel;
class NSCDHeader;
class NSCDReportGrids;
class NSCDExchangeCommands;
class NSCDSaveCommands;
class NSCDUnitLists;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class RecordsetModel;

// The budget report window: the register of received reports or of own
// summaries, the filter panel, the header of the report on show and its
// grid. It owns the layout, the mode and the register; the filter panel,
// header and grids are parts of their own, and what they decide is
// window-free code reading the window's NSCDContext.
class FrmNSCD : public QWidget {
    Q_OBJECT
public:
    // Opens the window on the received reports in view mode (or brings it forward).
    static FrmNSCD *open();
    static FrmNSCD *current();
    ~FrmNSCD() override;

    NSCDContext &context() { return m_ctx; }
    NSCDSession &session() { return m_session; }
    const Recordset &reports() const { return m_register; }
    const Recordset &lines() const { return m_lines; }

    // Builds the register query from the filter; re-reads only when it changed.
    void Locdanhsachbaocao();
    // Shows the register's current report (the row-change handler).
    void Data1_Reposition();
    // Moves the register to a row (0-based) and shows it.
    void moveTo(int row);
    // The register's data-error handler: tells the user, the window carries on.
    void Data1_Error(const QString &error);
    // Switches between received reports and own summaries; each keeps its place.
    void Cmdchuyenchedo_Click();
    // Opens or closes the filter panel.
    void cmdchon_Click();
    void Hienkhungloc(bool show);
    // Writes the mode into Txtchedorieng (the commands that add and edit set it).
    void setMode(const QString &mode);
    // "&Kết thúc": closes unless a report is being added or edited.
    bool closeWindow();

    // What the commands that write (NSCDSaveCommands) read and refresh.
    qint64 currentReportId() const { return currentId(); }
    QTableView *shownGrid() const;
    QVariant reportValue(int row, const QString &column);
    QVariant lineValue(int row, const QString &column);
    // Reads the register of the book in use again and stands on report
    // `returnTo` (else on row `row`, else the last); refills the lists.
    void reopenRegister(qint64 returnTo, int row = -1);
    // Reads the lines on show again.
    void reloadLines();
    NSCDSaveCommands *saveCommands() const { return m_save; }
    NSCDExchangeCommands *exchangeCommands() const { return m_exchange; }
    // Adding and editing a report (FrmNSCDEntry.cpp).
    void cmdAdd_Click();
    void cmdsua_Click();
    void Combotenloaibaocao_Click(const QString &chosen);
    void Combotenkybaocao_Click(const QString &chosen);
    void Mtxttendonvi_GotFocus();
    void Mtxttendonvi_LostFocus();
    void Dienthongtindonvi();
    // F5 in the unit box: the units pick list.
    void chonDonvi();
    void Cmdcapnhatdulieu_Click();
    void Cmdxuatfile_Click();
    void Cmdnhapfile_Click();
    void moGhichu(const QString &noteBox);
    void dongGhichu();
    void Txtmargin_LostFocus();
    // CmdSLcoban, Cmdthu, Cmdchi.
    void nhayCot(const QString &button);
    // Copies the header boxes into the context (what the save and engines read).
    void docTieude();
    // The window's keys, seen before the focused control (FrmNSCDKeys.cpp);
    // true when the key was used.
    bool Form_KeyDown(QWidget *focus, int key, Qt::KeyboardModifiers mods);
    void Form_KeyUp(QWidget *focus, int key, Qt::KeyboardModifiers mods);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    FrmNSCD();
    void Form_Load();
    void Form_Unload();
    bool openRegister(const BoundQuery &q, qint64 returnTo);
    void showBook();
    bool switchBook(const QString &book, const BoundQuery &q, qint64 returnTo);
    void Napdsloaibaocao();
    // Puts the controls into the state of the mode in Txtchedorieng.
    void Datchedonhap();
    void Checkloc_Click();
    void Datchonloc();
    qint64 currentId() const;
    void buildEntryCommands();
    void setEntryCaptions();
    bool Taobangtamchitieu();
    void showWorkLines();
    bool trungBaocao();
    void capnhatThamchieu(const QString &request);
    void watchHeader();
    void setEntryBoxes(bool editing);
    // Typing in the report grids (FrmNSCDCells.cpp).
    void installCellRules();
    bool laOGoLuoi(int column);
    QStringList dongLuoi(int row) const;
    bool ghiO(int row, int column, const QString &typed);
    void installKeys();
    void timTiep();
    bool xoaO(QWidget *focus, bool onGrid);
    bool phimF5(const QString &name, bool onGrid);
    void laySocu(QWidget *focus, bool onGrid);

    // The report on show and its lines belong to the session.
    NSCDSession m_session;
    NSCDContext &m_ctx = m_session.context();
    Recordset &m_lines = m_session.rows();
    Recordset m_register;
    bool m_unloaded = false;
    QLabel *m_stateLabel = nullptr, *m_stateLabel1 = nullptr;
    QPushButton *m_switch = nullptr, *m_chon = nullptr;
    QCheckBox *m_checkloc = nullptr;
    QRadioButton *m_byCode = nullptr;
    QLineEdit *m_modeBox = nullptr, *m_bookBox = nullptr;
    NapNavigator *m_record = nullptr;
    QTableView *m_received = nullptr, *m_own = nullptr;
    RecordsetModel *m_receivedModel = nullptr, *m_ownModel = nullptr;
    NSCDFilterPanel *m_filter = nullptr;
    NSCDHeader *m_header = nullptr;
    NSCDReportGrids *m_grids = nullptr;
    NSCDSaveCommands *m_save = nullptr;
    NSCDExchangeCommands *m_exchange = nullptr;
    NSCDUnitLists *m_unitLists = nullptr;

    // Entry state: the header remembered when adding began, the unit box's
    // marks, the notes editor.
    NSCDHeaderText m_remembered;
    QString m_Kybaocaocu, m_Loaibaocaocu, m_Trangthai, m_Chuoitim;
    int m_Vitritimcu = -1;
    qint64 m_IDhientai = 0;
    class QPlainTextEdit *m_Txtto = nullptr;
    QPointer<QWidget> m_Dieukhientruoc;   // where F5 was pressed
};

extern const QString kNSCDUnfinished;
