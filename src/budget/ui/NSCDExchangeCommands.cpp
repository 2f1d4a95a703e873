/*
 * Runs the two commands that exchange budget reports as files. Sending checks unit and type, then
 * hands the current report to the session; receiving asks for a file, lets the session read it and
 * reopens the register on the imported report. Both show the hourglass around the session call and
 * then report its message.
 */
#include "budget/ui/NSCDExchangeCommands.h"

#include "budget/NSCDEntryChecks.h"
#include "budget/ui/FrmNSCD.h"
#include "common/Dadung.h"
#include "common/ui/FileChooser.h"
#include "common/ui/MousePointer.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QLineEdit>

namespace {
// Empty until setFileChooser fills it; Cmdnhapfile_Click then opens the real dialog.
std::function<QString()> &chooser()
{
    static std::function<QString()> c;
    return c;
}

// A column of the register's current row (the boxes bound to it).
QString column(FrmNSCD *w, const char *name)
{
    const Recordset &row = w->reports();
    if (!row.isOpen() || row.recordCount() == 0 || row.bof() || row.eof())
        return {};
    return row.value(QLatin1String(name)).toString();
}
} // namespace

void NSCDExchangeCommands::setFileChooser(std::function<QString()> c)
{
    chooser() = std::move(c);
}

NSCDExchangeCommands::NSCDExchangeCommands(FrmNSCD *window) : QObject(window), m_window(window) {}

void NSCDExchangeCommands::Cmdxuatfile_Click()
{
    const NSCDContext &ctx = m_window->context();
    if (m_window->currentReportId() <= 0)
        return;
    // The unit and period come from the register's row, the type from the context.
    const QString unit = column(m_window, "tendonvi"), type = ctx.Txtloaibaocao;
    const QString refusal = kiemtraGuifile(unit, type);
    if (!refusal.isEmpty()) {
        Hienthongbao(refusal, QStringLiteral("ok"));
        return;
    }
    setHourglass();
    const GuifileResult r = m_window->session().send(m_window->currentReportId(), unit, column(m_window, "kybaocao"));
    setNormalPointer();
    Hienthongbao(r.message, QStringLiteral("ok"));
}

void NSCDExchangeCommands::Cmdnhapfile_Click()
{
    if (!m_window->context().receivedBook())
        return;
    // Received report files are kept under BCnhan.
    FileChoice choice;
    choice.title = QStringLiteral("Chọn file báo cáo tài chính");
    choice.folder = app().Thumucchuongtrinh + QStringLiteral("/BCnhan");
    choice.filters = {QStringLiteral("File Access (*.mdb* *.MDB*)"), QStringLiteral("Tất cả các file (*)")};
    const QString chosen = chooser() ? chooser()() : chooseFile(m_window, choice);
    if (chosen.isEmpty())
        return;
    setHourglass();
    // The session may ask a question midway. The pointer turns normal so that the user can answer,
    // and only "yes", in either case, is consent.
    const NhapfileResult r = m_window->session().receive(chosen, [](const QString &text) {
        setNormalPointer();
        return Hienthongbao(text, QStringLiteral("yesno")).compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
    });
    setNormalPointer();
    if (r.outcome == NhapfileOutcome::Imported) {
        Taoquerydadung(QStringLiteral("phongbanNSCD"));   // the file's unit is one of them now
        m_window->reopenRegister(r.id);
    }
    // Checked for every outcome, so an import can carry a message too, shown once the register has
    // been reopened.
    if (!r.message.isEmpty())
        Hienthongbao(r.message, QStringLiteral("ok"));
    if (auto *name = m_window->findChild<QLineEdit *>(QStringLiteral("Mtxttendonvi")))
        name->setFocus();
}
