#pragma once

#include "budget/NSCDSession.h"
#include "platform/db/Recordset.h"

#include <QWidget>

class NapNavigator;
class NSCDEntryCommands;
class NSCDKeys;
class NSCDNotes;
class NSCDUnitBox;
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
    void setMode(NSCDMode mode);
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
    // Reads the register of the book in use again with the query in force
    // and stands on report `returnTo` (else the last; 0: the first row).
    // False (told) when it cannot be read.
    bool readRegisterAgain(qint64 returnTo);
    // Reads the lines on show again.
    void reloadLines();
    // A new row at the end of the horizontal report being entered, made current.
    void themDong();
    NSCDSaveCommands *saveCommands() const { return m_save; }
    NSCDExchangeCommands *exchangeCommands() const { return m_exchange; }
    // The parts of the window, for its jobs.
    Recordset &registerRows() { return m_register; }
    NSCDHeader *header() const { return m_header; }
    NSCDReportGrids *grids() const { return m_grids; }
    NSCDUnitLists *unitLists() const { return m_unitLists; }
    NSCDEntryCommands *entry() const { return m_entry; }
    NSCDUnitBox *unitBox() const { return m_unitBox; }
    NSCDNotes *notes() const { return m_notes; }
    // The status labels of a report being added or edited.
    void showEditing(const QString &caption);
    // The header of a new report into its buffer row (the boxes write the
    // context themselves).
    void ghiTieudetam();
    // The window was closed: its queries are gone, its handlers do nothing.
    bool unloaded() const { return m_unloaded; }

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
    // "&Sửa" follows the register: disabled when it is empty.
    void enableEdit();
    void Checkloc_Click();
    void Datchonloc();
    qint64 currentId() const;
    // Typing in the report grids (FrmNSCDCells.cpp).
    void installCellRules();
    bool ghiO(int row, int column, const QString &typed);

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
    NSCDEntryCommands *m_entry = nullptr;
    NSCDUnitBox *m_unitBox = nullptr;
    NSCDNotes *m_notes = nullptr;
    NSCDKeys *m_keys = nullptr;
};

extern const QString kNSCDUnfinished;
