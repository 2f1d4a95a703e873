/*
 * Turns clicks on three buttons into saves, deletes and generated reports or vouchers, and brings
 * the window up to date afterwards. This class holds no report data of its own: each handler reads
 * the mode, the current rows and the session from m_window, asks the user where needed, and leaves
 * the writing to the session or to free functions. The usual path is permission check, question,
 * hourglass, write, message, then a reopened register or reloaded lines. Ids and positions are
 * read before the write, because reopening moves the rows they come from.
 */
#include "budget/ui/NSCDSaveCommands.h"

#include "budget/NSCDRegister.h"
#include "budget/ReportTypes.h"
#include "budget/save/NSCDConnection.h"
#include "budget/save/ReportDelete.h"
#include "budget/save/ReportSave.h"
#include "budget/save/SummaryClosing.h"
#include "budget/save/TemporaryReports.h"
#include "budget/ui/FrmNSCD.h"
#include "budget/ui/NSCDHeader.h"
#include "common/Dadung.h"
#include "common/ui/MousePointer.h"
#include "common/ui/RuleRefusal.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {
// Only the answer "yes", in either case, counts as consent; whatever else the message box returns
// is taken as a no.
bool yes(const QString &text)
{
    return Hienthongbao(text, QStringLiteral("yesno")).compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

// The save code receives the question as a callback, so it can ask the user without knowing about
// windows.
const NSCDSaveQuestions kAsk{yes};
} // namespace

NSCDSaveCommands::NSCDSaveCommands(FrmNSCD *window) : QObject(window), m_window(window)
{
    // The window is the parent of each button, so Qt deletes the buttons with it.
    auto make = [&](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, window);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    m_update = make("cmdUpdate", QStringLiteral("&Ghi đĩa"));
    m_delete = make("cmdDelete", QStringLiteral("&Xoá"));
    m_temporary = make("CmdlapBCchuaQT", QStringLiteral("BC ĐV chưa QT"));
    m_update->setEnabled(false);
    connect(m_update, &QPushButton::clicked, this, &NSCDSaveCommands::cmdUpdate_Click);
    connect(m_delete, &QPushButton::clicked, this, &NSCDSaveCommands::cmdDelete_Click);
    connect(m_temporary, &QPushButton::clicked, this, &NSCDSaveCommands::CmdlapBCchuaQT_Click);
}

QList<QPushButton *> NSCDSaveCommands::buttons() const
{
    return {m_update, m_delete, m_temporary};
}

// The argument must follow the same split as receivedBook(), because CmdlapBCchuaQT_Click chooses
// its action from the context and not from the caption.
void NSCDSaveCommands::showBook(bool received)
{
    m_temporary->setText(received ? QStringLiteral("BC ĐV chưa QT") : QStringLiteral("CT kết chuyển"));
    m_temporary->setEnabled(true);
}

// IDphongban is taken from the current register row only while an existing report is edited. A new
// report, or a register with no current row, gives 0.
NSCDSaveHeader NSCDSaveCommands::headerToSave(const NSCDContext &ctx) const
{
    qint64 IDphongban = 0;
    const Recordset &row = m_window->reports();
    if (ctx.mode() == NSCDMode::Sua && !row.bof() && !row.eof())
        IDphongban = row.value(QStringLiteral("IDphongban")).toLongLong();
    return tieudeGhi(ctx, IDphongban);
}

void NSCDSaveCommands::cmdUpdate_Click()
{
    if (m_window->context().viewing())
        return;
    // The cell being typed is finished by its rules first; a refused cell stops the save.
    if (!finishCellBeingTyped())
        return;
    // The header typed on screen is written out before the save starts, and after the cell in
    // progress has been accepted, so that the save finds both finished.
    m_window->ghiTieudetam();
    setHourglass();
    const NSCDSaveResult r = m_window->session().save(headerToSave(m_window->context()), kAsk);
    setNormalPointer();
    switch (r.outcome) {
    // The two refusals about the unit name are recognised by how their text begins. If the wording
    // changes where they are produced, it must change here too, or the cursor no longer goes to
    // the unit box.
    case NSCDSaveOutcome::Refused:
        // A refused unit name is mended in its box, where F5 lists the units.
        // The cursor goes there first: the window gives it back after the message.
        if (r.message.startsWith(QStringLiteral("Tên đơn vị không chính xác"))
            || r.message.startsWith(QStringLiteral("Phải điền tên đơn vị")))
            if (auto *unit = m_window->findChild<QLineEdit *>(QStringLiteral("Mtxttendonvi")))
                unit->setFocus();
        Hienthongbao(r.message, QStringLiteral("ok"));
        return;
    // The user chose to look again: no message is shown, and the mode and the typed values stay as
    // they are.
    case NSCDSaveOutcome::Review:
        return;
    case NSCDSaveOutcome::Failed:
        // The window stays in its mode with what was typed.
        Hienthongbao(r.message, QStringLiteral("ok"));
        return;
    // This is the only outcome that reaches the code below, so the window returns to view mode
    // only after a stored report.
    case NSCDSaveOutcome::Saved:
        break;
    }
    if (!r.notice.isEmpty())
        Hienthongbao(r.notice, QStringLiteral("ok"));
    // The units pick list lists the units named in reports: it is built again.
    Taoquerydadung(QStringLiteral("phongbanNSCD"));
    m_window->setMode(NSCDMode::Xem);
    m_window->reopenRegister(r.id);
}

void NSCDSaveCommands::cmdDelete_Click()
{
    const NSCDContext &ctx = m_window->context();
    // While a report is being added or edited the same button removes one row of it, not a report
    // from the register.
    if (!ctx.viewing())
        return Xoadongbaocao();
    if (!ctx.Duocsua)
        return;
    // However the delete ends, the keyboard goes to the unit's name.
    const auto toUnit = [this] {
        if (auto *unit = m_window->findChild<QLineEdit *>(QStringLiteral("Mtxttendonvi")))
            unit->setFocus();
    };
    const Recordset &row = m_window->reports();
    if (row.recordCount() == 0 || row.bof() || row.eof())
        return toUnit();
    if (!yes(QStringLiteral("Có thực sự muốn xoá báo cáo này không ?")))
        return toUnit();
    // The id and the position are copied now: row refers to the window's own recordset, which
    // reopenRegister changes.
    const qint64 id = row.value(QStringLiteral("id")).toLongLong();
    const int at = row.bookmark();
    QString error;
    bool gone = false;
    // When gone is set, the error is shown as it stands and the screen is refreshed as after a
    // successful delete. Otherwise the error gets the data access prefix and the register is left
    // as it was.
    if (!m_window->session().deleteReport(id, &error, &gone)) {
        Hienthongbao(gone ? error : QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + error, QStringLiteral("ok"));
        if (gone) {
            m_window->header()->clearUnit();
            m_window->reopenRegister(0, at);
        }
        return toUnit();
    }
    // The next report, or the last when the deleted one was the last; a
    // register left empty names nothing of the report deleted.
    m_window->header()->clearUnit();
    m_window->reopenRegister(0, at);
    toUnit();
}

// Works only for a horizontal report with a current grid row. The question quotes the first five
// columns of that row, and the lines are reloaded only when the delete succeeded.
void NSCDSaveCommands::Xoadongbaocao()
{
    const NSCDContext &ctx = m_window->context();
    QTableView *grid = m_window->shownGrid();
    if (!laNgang(ctx.Txtloaibaocao) || !grid || !grid->currentIndex().isValid())
        return;
    const int r = grid->currentIndex().row();
    QStringList columns;
    for (int c = 0; c < 5; ++c)
        columns << grid->model()->index(r, c).data().toString();
    grid->setFocus();
    if (!yes(cauhoiXoadong(columns)))
        return;
    const Recordset &rows = m_window->lines();
    const qint64 id = m_window->lineValue(r, QStringLiteral("id")).toLongLong();
    QString error;
    // The row is removed by id from the table that the save header names in Bangtam.
    if (rows.recordCount() == 0 || !m_window->session().deleteRow(headerToSave(ctx).Bangtam, id, &error))
        return;
    m_window->reloadLines();
}

void NSCDSaveCommands::CmdlapBCchuaQT_Click()
{
    if (!m_window->context().Duocsua)
        return;
    if (m_window->context().receivedBook())
        lapBaocaotam();
    else
        CTketchuyen();
}

// The dialog answers with a command and a period in one string. Both commands are four characters
// long with their space, so mid(4) leaves the period: "lap quý 1" gives "quý 1". Any other answer
// changes nothing.
void NSCDSaveCommands::lapBaocaotam()
{
    const QString answer =
        Hienthongbao(QStringLiteral("Chọn kỳ báo cáo để lập hoặc xoá báo cáo 'tạm thời' của các đơn vị chưa nộp BC "
                                    "quyết toán."),
                     QStringLiteral("chonkybaocao"));
    const QString period = answer.mid(4).trimmed();
    if (answer.startsWith(QLatin1String("lap "), Qt::CaseInsensitive)) {
        Hienthongbao(QStringLiteral("Máy tính đang lập báo cáo..."), QStringLiteral("thong bao"));
        setHourglass();
        const NSCDTemporaryResult r = m_window->session().makeTemporary(period);
        setNormalPointer();
        // The progress notice has to go before the result is shown. A failure that may still have
        // been stored is reported without the "save failed" prefix, and a run that found no
        // candidates ends without a message.
        closeNotice();
        if (!r.ok)
            Hienthongbao(r.mayBeStored ? r.error : kNSCDSaveFailed + QStringLiteral("\r\n") + r.error, QStringLiteral("ok"));
        else if (r.candidates > 0)
            Hienthongbao(thongbaoBaocaotam(r), QStringLiteral("ok"));
        m_window->reopenRegister(m_window->currentReportId());
    } else if (answer.startsWith(QLatin1String("xoa "), Qt::CaseInsensitive)) {
        if (!yes(QStringLiteral("Có chắc chắn muốn xoá các báo cáo tạm thời đã lập cho kỳ báo cáo '") + period
                 + QStringLiteral("' không ?")))
            return;
        QString error;
        // Only a negative result is a failure; 0 goes on to the success message.
        if (m_window->session().deleteTemporary(period, &error) < 0) {
            Hienthongbao(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + error, QStringLiteral("ok"));
            // A delete the disk failed may be stored: the register shows what the file holds.
            m_window->reopenRegister(m_window->currentReportId());
            return;
        }
        m_window->reopenRegister(m_window->currentReportId());
        Hienthongbao(QStringLiteral("Đã xoá xong các báo cáo tạm thời được chọn."), QStringLiteral("ok"));
    }
}

void NSCDSaveCommands::CTketchuyen()
{
    // This is a copy, so setting IDbaocao here leaves the window's own context unchanged.
    NSCDContext ctx = m_window->context();
    ctx.IDbaocao = m_window->currentReportId();
    const QString year = app().Niendo;
    NSCDConnection c;
    if (!c.open()) {
        Hienthongbao(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + c.lastError(), QStringLiteral("ok"));
        return;
    }
    // An empty text means that the vouchers may be made; otherwise it is the reason shown to the
    // user.
    const QString refusal = KiemtraCTketchuyen(c.db(), ctx.Txtloaibaocao, ctx.Txtkybaocao, year);
    if (!refusal.isEmpty()) {
        Hienthongbao(refusal, QStringLiteral("ok"));
        return;
    }
    // This list only decides whether to ask about replacing vouchers. With none for the period,
    // the work starts without a question.
    const QList<qint64> replaced = chungtuKetchuyenKy(c.db(), ctx.Txtkybaocao, year);
    if (!replaced.isEmpty() && !yes(cauhoiThayCTketchuyen(ctx.Txtkybaocao, year)))
        return;
    Hienthongbao(QStringLiteral("Máy tính đang lập chứng từ kết chuyển..."), QStringLiteral("thong bao"));
    setHourglass();
    // The period's vouchers are read again inside the transaction.
    const QString told = lapCTketchuyen(c, ctx, year);
    setNormalPointer();
    closeNotice();
    // Success and failure both come back as text, so the message is shown in either case.
    Hienthongbao(told, QStringLiteral("ok"));
}

void NSCDSaveCommands::Ghilaitatca()
{
    if (!m_window->context().Duocsua || !m_window->context().viewing())
        return;
    const Recordset &rows = m_window->reports();
    // The ids are gathered before the first save, so the run does not depend on the register's
    // position or order while reports are rewritten. No row is filtered out here.
    QList<qint64> ids;
    for (int i = 0; i < rows.recordCount(); ++i)
        ids << m_window->reportValue(i, QStringLiteral("id")).toLongLong();
    // Remembered so that the register can be reopened on the report the user was looking at.
    const qint64 current = m_window->currentReportId();
    setHourglass();
    m_window->ghiTieudetam();
    const NSCDResaveResult r = m_window->session().resaveAll(ids, kAsk);
    setNormalPointer();
    // Each report not saved, with the reason its save gave.
    if (const QString notice = thongbaoGhilai(r); !notice.isEmpty())
        Hienthongbao(notice, QStringLiteral("ok"));
    m_window->reopenRegister(current);
}
