#pragma once

#include "budget/NSCDContext.h"
#include "budget/NSCDWorkTables.h"
#include "budget/exchange/ReportExport.h"
#include "budget/exchange/ReportImport.h"
#include "budget/save/ReportSave.h"
#include "budget/save/TemporaryReports.h"
#include "platform/db/Recordset.h"

#include <QStringList>

#include <functional>

struct NSCDCellContext;

// What became of a typed cell.
struct NSCDCellOutcome {
    bool written = false;    // the row took the value (and its roll-up)
    QString message;         // refusal or hint of the cell rules ("" none)
    QString rowMessage;      // told once the row is written
    QString error;           // a failed write: the lines are as before
    bool noRegroup = false;  // the amount is not regrouped while typed
};

// One report of the budget report window, without the window: the context
// the engines read, the lines on show (a stored report's, or the work
// tables of the report being added or edited) and the operations on them,
// each one transaction on the session's data set. The window shows rows()
// and hands every typed cell to acceptCell().
class NSCDSession {
public:
    NSCDContext &context() { return m_ctx; }
    const NSCDContext &context() const { return m_ctx; }
    // Called after every engine step (work lines, total rows, reference
    // columns, staff line, figures from the books, consolidation): the step
    // may have set header values in the context, which the header shows.
    void onHeaderSet(std::function<void()> show) { m_headerSet = std::move(show); }

    // The queries of the register and lines, made when the window opens and
    // dropped when it closes.
    bool open(QString *error = nullptr);
    void close();

    // The lines on show; the grids read them, never write them.
    Recordset &rows() { return m_rows; }
    const Recordset &rows() const { return m_rows; }
    // The lines of stored report `id` of the register in use (its type in
    // the context); false and the reason when they cannot be read.
    bool openStored(qint64 id, QString *error = nullptr);
    // The lines of the report being entered, from its work table.
    bool openWork(QString *error = nullptr);
    void clearRows();
    // Reads the lines on show again (same source).
    void reloadRows();
    // The texts of a row in the column order of the grid on show.
    QStringList rowTexts(int row) const;

    // Whether the report being entered takes a new row at its end (a
    // horizontal one); addRow() appends a blank one and returns its row
    // (-1 and the reason when it cannot). A row added and left blank is
    // not stored by the save.
    bool acceptsNewRow() const;
    int addRow(QString *error = nullptr);

    // Whether a column of the grid on show takes typing now.
    bool typable(int column) const;
    // A typed cell: the cell rules, the row written, the roll-up the rules
    // ask for (total rows and item 49, sub-items of 29, the asset
    // categories), all in one transaction that locks the work file alone
    // (never the attached shared files); on failure nothing is written and
    // the context is as before. `lastMessage` is the message last shown
    // (the hint of a rule is given once).
    NSCDCellOutcome acceptCell(int row, int column, const QString &typed, const QString &lastMessage = {});

    // Starting a new report: the header buffer of the register in use.
    bool startNew(QString *error = nullptr);
    // The header of the new report into its buffer row.
    bool writeNewHeader(QString *error = nullptr);
    // Builds the work tables of the type in the context (`id`: the stored
    // report being edited, 0 for a new one) and shows them.
    WorkTablesResult buildLines(qint64 id);
    // The total rows over the whole report being edited.
    bool recalcAll();
    // The reference columns of a request ("luyke", "dutoan-sodu-muc4344-luyke", ...).
    bool fillReferences(const QString &request);
    // The header defaults and the staff line of the working unit.
    bool staffLine();
    // "&Dữ liệu KT" once its checks passed: the figures of the books, the
    // staff line and the cumulative column.
    bool takeFromBooks();
    // "&T.hợp BC" once its checks passed: the summary from the input reports.
    bool consolidate();

    // The writes of the register, each one transaction on the data set.
    // "&Ghi đĩa" of the report being entered with its header; on success
    // the context names the saved report.
    NSCDSaveResult save(const NSCDSaveHeader &h, const NSCDSaveQuestions &ask);
    // "&Xoá": stored report `id` of the register in use; *gone when another
    // machine deleted it already (the error is the message to show).
    bool deleteReport(qint64 id, QString *error = nullptr, bool *gone = nullptr);
    // A row of the horizontal report being entered (its work-table id).
    bool deleteRow(const QString &table, qint64 rowId, QString *error = nullptr);
    // Ctrl+S: each vertical report of `ids` (register order) edited and
    // saved as "&Sửa" and "&Ghi đĩa" do, each save its own transaction; a
    // refused or failed save leaves its report as stored and the next goes
    // on. The context is as before afterwards, the lines on show cleared.
    NSCDResaveResult resaveAll(const QList<qint64> &ids, const NSCDSaveQuestions &ask);
    // "BC ĐV chưa QT": the temporary reports of a period made, or deleted.
    NSCDTemporaryResult makeTemporary(const QString &period);
    int deleteTemporary(const QString &period, QString *error = nullptr);
    // "Gửi file BC" of stored report `id`; "Nhập file BC" of a chosen file.
    GuifileResult send(qint64 id, const QString &unit, const QString &period);
    NhapfileResult receive(const QString &file, const NhapfileQuestion &ask);

private:
    bool write(int row, const QStringList &before, const QStringList &after, QString *error);
    bool rollUp(int after, const QStringList &row, QString *error);
    NSCDCellContext cellContext(const QString &lastMessage) const;
    QString workTable() const;
    bool dropBlankAdded(QString *error);
    QString workingUnit();

    // Runs an engine step, then tells who shows the header.
    template <class Step> bool engineStep(Step step);

    NSCDContext m_ctx;
    Recordset m_rows;
    QList<qint64> m_added;   // rows appended to the horizontal work table
    std::function<void()> m_headerSet;
};
