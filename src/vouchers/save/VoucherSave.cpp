/*
 * Runs a save from the request to the stored voucher and turns its failures into messages. A
 * summary edit takes a short path of its own. Otherwise the header is checked first, then either
 * the panel is turned into one generated line or the work lines are read, checked and questioned.
 * Both ways fill one VoucherWrite, which writeVoucher stores in a single transaction. The
 * session's lists and current voucher are refreshed only after that write succeeds.
 */
#include "vouchers/save/VoucherSave.h"

#include "common/Dadung.h"
#include "common/DateText.h"
#include "common/Dsthamkhao.h"
#include "ledger/KtraTaikhoan.h"
#include "platform/db/CommitFailure.h"
#include "platform/db/Recordset.h"
#include "session/AppState.h"
#include "session/Thongbao.h"
#include "vouchers/NapRules.h"
#include "vouchers/Numbering.h"
#include "vouchers/VoucherEdit.h"
#include "vouchers/VoucherState.h"
#include "vouchers/save/AssetQuestions.h"
#include "vouchers/save/SaveChecks.h"
#include "vouchers/save/SaveWarnings.h"
#include "vouchers/save/TemplateLine.h"
#include "vouchers/save/VoucherWrite.h"

// Gathers the session values the save depends on into one struct, so the checks in Ghichungtu read
// them from the request.
SaveSettings SaveSettings::current()
{
    const AppState &s = app();
    SaveSettings c;
    c.Dungtaikhoan = s.Dungtaikhoan;
    c.DonviDNHCSN = s.DonviDNHCSN;
    c.Ngaykhoaso = s.Ngaykhoaso;
    c.Niendo = s.Niendo;
    c.Nguonmacdinh = s.Nguonmacdinh;
    return c;
}

void ChannelSaveDialog::tell(const QString &text)
{
    Hienthongbao(text, QStringLiteral("ok"));
}

bool ChannelSaveDialog::wantsToCheck(const QString &text)
{
    // Any answer other than "yes" counts as no, and the save then goes on.
    return Hienthongbao(text, QStringLiteral("yesno")) == QLatin1String("yes");
}

QString writeFailedMessage(const QString &reason)
{
    return QStringLiteral("Không ghi được chứng từ: ") + reason;
}

QString deleteFailedMessage(bool mayBeStored, const QString &code, const QString &reason)
{
    // When the outcome is uncertain the text must not claim that the delete failed.
    if (mayBeStored)
        return mayBeStoredText(QStringLiteral("việc xoá chứng từ ") + code.trimmed(), reason);
    // A reason that already begins with "Không" is shown as it is, which avoids saying "could not"
    // twice.
    return reason.startsWith(QStringLiteral("Không")) ? reason : QStringLiteral("Không xoá được chứng từ: ") + reason;
}

namespace {

// A write whose commit the disk failed: the voucher may be stored.
QString diskFailedMessage(const VoucherHeader &h, const QString &reason)
{
    // A voucher without a code is named in general terms, so the sentence does not end in an empty
    // code.
    const QString code = h.sohieuct.trimmed();
    return mayBeStoredText(code.isEmpty() ? QStringLiteral("chứng từ") : QStringLiteral("chứng từ ") + code, reason);
}

// The debit/credit prefix pairs the register does not know yet, once each.
QVector<QPair<QString, QString>> unknownPairs(const QVector<VoucherLine> &lines)
{
    QVector<QPair<QString, QString>> pairs;
    for (const VoucherLine &l : lines) {
        const QString no = l.cell(LineColumn::TKno), co = l.cell(LineColumn::TKco);
        // The register is asked about the full accounts, but the pair is kept by its first three
        // characters: 1111 with 6612 gives 111 and 661. Two lines that shorten to the same pair
        // add it once.
        const QPair<QString, QString> pair(no.left(3), co.left(3));
        if (!KtraquanheTK(no, co) && !pairs.contains(pair))
            pairs << pair;
    }
    return pairs;
}

// Whether a line has an asset posting type, as the asset questions read
// the work table: a type that is more than spaces.
bool hasAssetPosting(const QVector<VoucherLine> &lines)
{
    // Only the space character counts as blank here, so a cell holding a tab is taken as a type,
    // unlike with trimmed().
    for (const VoucherLine &l : lines)
        for (const QChar c : l.cell(LineColumn::LoaibuttoanTS))
            if (c != QLatin1Char(' '))
                return true;
    return false;
}

} // namespace

SaveResult Ghichungtu(const SaveRequest &r, SaveDialog &dialog)
{
    SaveResult res;
    // Ends the save in one place: shows the message if there is one and fills the result. An empty
    // message stops silently, as for a voucher without lines.
    auto stop = [&](SaveResult::Outcome outcome, const QString &message) {
        if (!message.isEmpty())
            dialog.tell(message);
        res.outcome = outcome;
        res.message = message;
        return res;
    };
    const SaveSettings &set = r.settings;
    // Editing the summary rewrites only the summary rows of the stored voucher. The header and
    // line checks are skipped because neither is written.
    if (r.mode.endsWith(QLatin1String("suatonghopct"), Qt::CaseInsensitive)) {
        QString reason;
        bool disk = false;
        if (!writeSummaryRows(r.header.id, r.editBase, &reason, &disk))
            return stop(SaveResult::Outcome::Failed,
                        disk ? diskFailedMessage(r.header, reason) : writeFailedMessage(reason));
        res.outcome = SaveResult::Outcome::Saved;
        res.id = r.header.id;
        vouchers().IDhientai = res.id;
        return res;
    }
    const QString headerMessage = headerCheckMessage(r.header, r.soct, set.Ngaykhoaso);
    if (!headerMessage.isEmpty())
        return stop(SaveResult::Outcome::Refused, headerMessage);

    const bool editing = isEditing(r.mode);
    VoucherWrite w;
    w.editing = editing;
    w.header = r.header;
    if (!readVoucherNumber(r.soct, &w.header.soct))   // passed the header checks
        return stop(SaveResult::Outcome::Refused, voucherNumberProblem(r.soct));
    w.header.ngayctchuan = Chuanhoangay(r.header.ngayct);
    w.ngaynhapchuan = Chuanhoangay(r.header.Ngaynhap);
    w.Niendo = set.Niendo;
    w.picked = r.picked;
    w.editBase = r.editBase;
    if (r.simplified) {
        // A new voucher takes its business from the chosen list row, an edited one keeps the code
        // and name in its header. They go into w.header before templateVoucher, which starts from
        // a copy of that header.
        const bool fromList = isEntering(r.mode);
        const QString code = fromList ? r.business.manv : r.header.manv;
        const QString name = fromList ? r.business.tennv : r.header.tennv;
        if (fromList) {
            w.header.manv = code;
            w.header.tennv = name;
        }
        const QString panelMessage = panelCheckMessage(r.panel, code, name, set.DonviDNHCSN);
        if (!panelMessage.isEmpty())
            return stop(SaveResult::Outcome::Refused, panelMessage);
        const TemplateVoucher t = templateVoucher(w.header, r.panel, code, name, r.business,
                                                  templateBudgetItem(app().DulieuTCCD, ds().DsMLNSCD, code));
        // Replaces the header as a whole, so anything set on w.header earlier survives only
        // because templateVoucher was given it.
        w.header = t.header;
        w.simplified = true;
        w.generated = t.line;
    } else {
        // The lines read once, on the write's connection; the checks read
        // them as read, the posting checks with their defaults.
        QStringList columns;
        QVector<QVariantList> values;
        QString reason;
        if (!readSaveWorkLines(&columns, &values, &reason))
            return stop(SaveResult::Outcome::Failed, writeFailedMessage(reason));
        QVector<VoucherLine> lines = VoucherLine::fromRows(columns, values);
        if (lines.isEmpty())
            return stop(SaveResult::Outcome::NoLines, {});
        QString message;
        // An edit passes its own id so that it does not collide with itself; 0 excludes no
        // voucher. This early check spares the user the questions, and checkCode has it repeated
        // under the write lock.
        if (!savedCodeMessage(r.header.loaict, r.header.sohieuct, editing ? r.header.id : 0, &message, &reason))
            return stop(SaveResult::Outcome::Failed, writeFailedMessage(reason));
        if (!message.isEmpty())
            return stop(SaveResult::Outcome::Refused, message);
        const LineRuleContext rules{r.header.loaict, set.Dungtaikhoan, set.DonviDNHCSN, set.Niendo, set.Nguonmacdinh};
        // The total is judged only when no single line is at fault. The number of the faulty line
        // goes into res.line, which stop returns with the message.
        message = firstLineErrorMessage(lines, rules, &res.line);
        if (message.isEmpty())
            message = voucherTotalMessage(lines);
        if (!message.isEmpty())
            return stop(SaveResult::Outcome::Refused, message);
        // Blank funding sources and currencies get their defaults before any
        // check reads the lines, so the posting checks see them; the work
        // table gets them in the write's transaction, or before the save
        // stops, so a second press finds the lines as the first left them.
        w.checkCode = true;
        // Both copies of the lines must get the same defaults, since warningQuestion reads the
        // structs and the rows side by side.
        if (fillLineDefaults(lines, set.Nguonmacdinh)) {
            w.lineDefaults = true;
            w.Nguonmacdinh = set.Nguonmacdinh;
            fillRowDefaults(columns, values, set.Nguonmacdinh);
        }
        Recordset rows = Recordset::fromRows(columns, values);
        // Leaves the save for the lines after storing the defaults. `tell` is false when the user
        // has just answered the question, so its text is not shown again. If the defaults cannot
        // be stored, the outcome becomes Failed.
        auto backToLines = [&](const QString &message, bool tell) {
            if (w.lineDefaults && !writeSaveLineDefaults(w.Nguonmacdinh, &reason))
                return stop(SaveResult::Outcome::Failed, writeFailedMessage(reason));
            if (tell)
                return stop(SaveResult::Outcome::Refused, message);
            res.outcome = SaveResult::Outcome::Refused;
            res.message = message;
            return res;
        };
        // Both texts are built before the first is asked, and the first "yes" ends the save.
        for (const QString &question : {warningQuestion(rows, lines),
                                        voucherKindQuestion(r.header.loaict, voucherKindFlags(lines), set.Dungtaikhoan)})
            if (!question.isEmpty() && dialog.wantsToCheck(question))
                return backToLines(question, false);
        if (!isPaymentOrderType(r.header.loaict) && hasAssetPosting(lines)) {
            // A new voucher has no id yet, so the questions get the next one expected: 42 when the
            // highest is 41, 1 when the table is empty. The stored id comes from the insert
            // itself.
            const qint64 idct = editing ? r.header.id
                                        : app().DulieuTCCD.scalar(QStringLiteral("SELECT ifnull(max(id), 0) + 1 FROM chungtu"))
                                              .toLongLong();
            message = Hoitaisanchungtu(app().DulieuHT, app().DulieuVTTS, app().DulieuHTTK, dialog, idct);
            if (!message.isEmpty())
                return backToLines(message, true);
        }
        // New account pairs are recorded only when the request carries warned relations and
        // accounts are in use; otherwise the list stays empty and the write adds none.
        if (!r.Quanhedacanhbao.isEmpty() && set.Dungtaikhoan)
            w.newPairs = unknownPairs(lines);
    }

    qint64 id = 0;
    QString reason, taken;
    bool disk = false;
    if (!writeVoucher(w, &id, &reason, &taken, &disk)) {
        // The write took its defaults back with the rest; the work table
        // keeps them as a stopped save leaves them.
        if (w.lineDefaults)
            writeSaveLineDefaults(w.Nguonmacdinh);
        // A refusal found under the lock, such as a code taken meanwhile, is told as a refusal and
        // not as a failed write.
        if (!taken.isEmpty())
            return stop(SaveResult::Outcome::Refused, taken);
        return stop(SaveResult::Outcome::Failed, disk ? diskFailedMessage(r.header, reason) : writeFailedMessage(reason));
    }
    // The file holds the voucher, but the disk failed its commit.
    if (disk)
        stop(SaveResult::Outcome::Saved, diskFailedMessage(r.header, reason));
    // The stop call above was made only to show the text, and its return value is dropped. The
    // save still counts as Saved, with the disk message left in res.message.
    res.outcome = SaveResult::Outcome::Saved;
    res.id = id;
    // The write added pairs to the register, so the list in memory has to be read again to know
    // them.
    if (!w.newPairs.isEmpty())
        ds().Dsqhetaikhoan.requery();
    Taoquerydadung(QStringLiteral("doituongKT"));
    Taoquerydadung(QStringLiteral("phongbanKT"));
    vouchers().IDhientai = id;
    return res;
}
