/*
 * Remembers one voucher line and turns it, or the remembered voucher header, into values to fill
 * into the field that has the focus. prepareLineMemory() seeds a working copy and a backup from
 * the last line; refreshLineMemory() then swaps the working copy for the line above the current
 * one, or brings the backup back. The f6 functions read that state without changing it and return
 * fills for the header, the panel, the line boxes or the grid. Two slots of Bangnhodong are not
 * plain cell copies: slot 25 tags what is loaded ("f6cu" or a position), and the LoaibuttoanTS
 * slot holds an asset id.
 */
#include "vouchers/LineMemory.h"

#include "platform/db/Database.h"
#include "platform/text/Wildcard.h"
#include "vouchers/NameIn.h"
#include "vouchers/NapState.h"

#include <QSqlRecord>

namespace {
using C = LineColumn;

// Nhophu: SH co, SH no, bank co, bank no, muc CD, muc NN, tieumuc CD, tieumuc NN, chitieu CD, chitieu NN.
enum { ShCo, ShNo, BankCo, BankNo, MucCD, MucNN, TieumucCD, TieumucNN, ChitieuCD, ChitieuNN };

// Nhophu is filled by position, so its order here must stay that of the enum above; a swapped pair
// would put credit values into debit fields. The slot19 assignment comes after the loop, which has
// just copied the posting type into that slot.
void readLine(NapState &s, const VoucherLine &l, const QString &slot19)
{
    for (int i = 0; i < kLineColumns; ++i)
        s.Bangnhodong[size_t(i)] = l.cell(i);
    s.Bangnhodong[size_t(C::LoaibuttoanTS)] = slot19;
    s.Nhophu = {l.cell(C::TaikhoanNHco), l.cell(C::TaikhoanNHno), l.cell(C::NHco), l.cell(C::NHno),
                l.cell(C::MucCD),        l.MucNSNN,               l.cell(C::TieumucCD), l.TieumucNSNN,
                l.ChitieuNSCD,           l.ChitieuNSNN};
}

bool tagIs(const NapState &s, int position)
{
    // toInt() gives 0 for text such as "f6cu", which would pass for position 0; the flag keeps the
    // two apart.
    bool number = false;
    const int tag = s.Bangnhodong[25].trimmed().toInt(&number);
    return number && tag == position;
}

QString slot(const NapState &s, C c)
{
    return s.Bangnhodong[size_t(c)];
}

Fill cellFill(C c, const QString &text)
{
    return {QString::number(int(c)), text};
}

// A text that reads as a number (Val): its leading number.
double val(const QString &text)
{
    // "12.5 kg" gives 12.5, "-3" gives -3, and text with no leading number gives 0. A minus counts
    // only as the first character.
    QString digits;
    for (const QChar ch : text.trimmed()) {
        if (!(ch.isDigit() || ch == QLatin1Char('.') || (digits.isEmpty() && ch == QLatin1Char('-'))))
            break;
        digits += ch;
    }
    return digits.toDouble();
}
} // namespace

void prepareLineMemory(NapState &s, const VoucherLine &last)
{
    // No asset id is passed, so the asset slot is empty and f6GridFill() asks for no depreciation
    // look-up from this memory.
    readLine(s, last, {});
    s.Nhophucu = s.Nhophu;
    // The backup is taken before the tag is set, so it does not hold "f6cu"; restoreLineMemory()
    // has to write the tag again itself.
    for (int i = 0; i < kLineColumns; ++i)
        s.Dongnhocu[size_t(i)] = s.Bangnhodong[size_t(i)];
    s.Bangnhodong[25] = QStringLiteral("f6cu");
}

// Replaces the working copy and leaves the backup alone, so restoreLineMemory() can still return
// to the line given to prepareLineMemory(). The tag is set after readLine() so that copying the
// cells cannot overwrite it.
void loadLineMemory(NapState &s, const VoucherLine &line, const QString &IDTSCD, int position)
{
    readLine(s, line, IDTSCD);
    s.Bangnhodong[25] = QString::number(position);
}

void restoreLineMemory(NapState &s)
{
    s.Nhophu = s.Nhophucu;
    for (int i = 0; i < kLineColumns; ++i)
        s.Bangnhodong[size_t(i)] = s.Dongnhocu[size_t(i)];
    s.Bangnhodong[25] = QStringLiteral("f6cu");
}

bool refreshLineMemory(NapState &s, Database &work, int p, int n, QString *error)
{
    // Position 0 has no line above it and n of 0 means no lines at all, so the backup serves; it
    // is not copied again when it is already loaded.
    if (p == 0 || n == 0) {
        if (s.Bangnhodong[25] != QLatin1String("f6cu"))
            restoreLineMemory(s);
        return true;
    }
    // The offset counts from 0: p = 3 reads offset 2, the line above, while p = -1 with n = 5
    // reads offset 4, the last line.
    const int wanted = p == -1 ? n - 1 : p - 1;
    // The tag spares a query when that position is already in memory; it compares the position,
    // not the content of the line.
    if (tagIs(s, wanted))
        return true;
    // rowid is named beside * because SQLite does not include it there. The ordering gives each
    // offset a fixed meaning, with rowid settling equal chitietctid values.
    QSqlQuery q = work.query(
        QStringLiteral("SELECT rowid, * FROM chitietcttemp ORDER BY chitietctid, rowid LIMIT 1 OFFSET ?"), {wanted});
    if (!q.isActive()) {
        if (error)
            *error = work.lastError();
        return false;
    }
    // An offset with no row leaves the memory and its tag as they were and still counts as
    // success.
    if (q.next())
        loadLineMemory(s, VoucherLine::fromRecord(q.record()), q.record().value(QStringLiteral("IDTSCD")).toString(),
                       wanted);
    return true;
}

// For the voucher number fields the result is empty and proposeNumber is true, leaving the number
// to the caller. A bank field returns its whole group, so that name, account and codes come from
// the same voucher.
QVector<Fill> f6HeaderFill(const NapState &s, const QString &focus, bool *proposeNumber)
{
    *proposeNumber = nameIn(focus, {"Txtsoct", "txtSohieuct"});
    const auto &h = s.Nhodauphieu;
    if (nameIn(focus, {"Txtdiachidienthoai"}))
        return {{focus, h[0]}};
    if (nameIn(focus, {"Txttennganhang", "Txttaikhoan", "Txtmasonsnn", "Txtmakhobac"}))
        return {{QStringLiteral("Txttennganhang"), h[1]},
                {QStringLiteral("Txttaikhoan"), h[2]},
                {QStringLiteral("Txtmasonsnn"), h[3]},
                {QStringLiteral("Txtmakhobac"), h[4]}};
    if (nameIn(focus, {"Txtngaynhap"}))
        return {{focus, h[5]}};
    if (nameIn(focus, {"Txtngayct"}))
        return {{focus, h[6]}};
    if (nameIn(focus, {"Txtnguoigiaodich"}))
        return {{focus, h[7]}};
    if (nameIn(focus, {"Txtsoctgoc"}))
        return {{focus, h[9]}};
    if (nameIn(focus, {"Txtnoidunggiaodich"}))
        return {{focus, h[10]}};
    return {};
}

QVector<Fill> f6PanelFill(const NapState &s, const QString &focus, const QString &Manghiepvu)
{
    const auto &h = s.Nhodauphieu;
    const auto &m = s.Nhophu;
    if (nameIn(focus, {"Mtxtnguoigiaodich"}))
        return {{focus, h[7]}};
    if (nameIn(focus, {"Mtxtnoidunggiaodich"}))
        return {{focus, h[10]}};
    if (nameIn(focus, {"Mtxttennganhang", "MtxttaikhoanNH", "Mtxtmasonsnn"}))
        return {{QStringLiteral("Mtxttennganhang"), h[1]},
                {QStringLiteral("MtxttaikhoanNH"), h[2]},
                {QStringLiteral("Mtxtmasonsnn"), h[3]}};
    if (nameIn(focus, {"Mtxttennganhangnoco", "MtxtSHtaikhoannganhangnoco"})) {
        // The panel has one pair of bank fields for both sides: a blank credit account number
        // selects the debit bank, otherwise the credit one is used.
        const bool debit = m[ShCo].isEmpty();
        return {{QStringLiteral("Mtxttennganhangnoco"), debit ? m[BankNo] : m[BankCo]},
                {QStringLiteral("MtxtSHtaikhoannganhangnoco"), debit ? m[ShNo] : m[ShCo]}};
    }
    if (nameIn(focus, {"Mtxttendoituongnoco"})) {
        // A code of one character followed by CDTM takes the unit columns, others the party
        // columns. The debit side comes first, and the credit side is used when it is blank.
        const bool unit = matchesPattern(Manghiepvu, QStringLiteral("?CDTM"));
        const QString first = slot(s, unit ? C::Donvino : C::Doituongno);
        return {{focus, !first.trimmed().isEmpty() ? first : slot(s, unit ? C::Donvico : C::Doituongco)}};
    }
    if (nameIn(focus, {"MtxtmucNSCD", "MtxttieumucNSCD", "MtxtchitieuNSCD"}))
        return {{QStringLiteral("MtxtmucNSCD"), m[MucCD]},
                {QStringLiteral("MtxttieumucNSCD"), m[TieumucCD]},
                {QStringLiteral("MtxtchitieuNSCD"), m[ChitieuCD]}};
    if (nameIn(focus, {"MtxtStrsotienvnd"}))
        return {{focus, slot(s, C::SotienVND)}};
    return {};
}

// The returned fills are for the boxes, while cells receives the grid columns that must show the
// same values. It is cleared first, so a focus without matching columns leaves no cells from an
// earlier call.
QVector<Fill> f6LineBoxFill(const NapState &s, const QString &focus, QVector<Fill> *cells)
{
    const auto &m = s.Nhophu;
    cells->clear();
    if (nameIn(focus, {"TxtTennganhangco", "TxtSHtaikhoannganhangco"})) {
        *cells = {cellFill(C::NHco, m[BankCo]), cellFill(C::TaikhoanNHco, m[ShCo])};
        return {{QStringLiteral("TxtTennganhangco"), m[BankCo]}, {QStringLiteral("TxtSHtaikhoannganhangco"), m[ShCo]}};
    }
    if (nameIn(focus, {"TxtTennganhangno", "TxtSHtaikhoannganhangno"})) {
        *cells = {cellFill(C::NHno, m[BankNo]), cellFill(C::TaikhoanNHno, m[ShNo])};
        return {{QStringLiteral("TxtTennganhangno"), m[BankNo]}, {QStringLiteral("TxtSHtaikhoannganhangno"), m[ShNo]}};
    }
    // These three values are members of the line rather than cells, so there is no grid column to
    // fill with them.
    if (nameIn(focus, {"TxtmucNSNN", "TxttieumucNSNN", "TxtchitieuNSNN"}))
        return {{QStringLiteral("TxtmucNSNN"), m[MucNN]},
                {QStringLiteral("TxttieumucNSNN"), m[TieumucNN]},
                {QStringLiteral("TxtchitieuNSNN"), m[ChitieuNN]}};
    if (nameIn(focus, {"TxtmucNSCD", "TxttieumucNSCD", "TxtchitieuNSCD"})) {
        *cells = {cellFill(C::MucCD, m[MucCD]), cellFill(C::TieumucCD, m[TieumucCD])};
        return {{QStringLiteral("TxtmucNSCD"), m[MucCD]},
                {QStringLiteral("TxttieumucNSCD"), m[TieumucCD]},
                {QStringLiteral("TxtchitieuNSCD"), m[ChitieuCD]}};
    }
    return {};
}

GridFill f6GridFill(const NapState &s, const VoucherLine &line, int column)
{
    GridFill g;
    const auto &m = s.Nhophu;
    auto take = [&](C c) { g.cells << cellFill(c, slot(s, c)); };
    // Columns that belong together are filled together whichever of them has the focus, so a rate
    // never arrives without its currency, nor a bank name without its account.
    switch (C(column)) {
    case C::Loaitien:
    case C::Tygia:
        take(C::Loaitien);
        take(C::Tygia);
        g.rulesFirst = int(C::Tygia);   // the rate's number and the foreign amount follow its text
        break;
    case C::TenVTTS:
    case C::MasoVTTS:
    case C::Donvitinh: {
        const QString type = line.cell(C::LoaibuttoanTS);
        // A type of "0" counts as zero and blocks the asset fill. A blank type does not, nor does
        // a worded one such as "Ghi ...", although val() gives 0 for it, because it does not start
        // with a digit.
        const bool zero = !type.trimmed().isEmpty() && val(type) == 0 && type.trimmed().front().isDigit();
        if (!zero && !matchesPattern(type, QStringLiteral("Ghi t?ng TS"))) {
            g.setAsset = true;
            // This slot holds the remembered line's IDTSCD, put there by loadLineMemory(), not a
            // posting type.
            g.assetId = slot(s, C::LoaibuttoanTS);
            take(C::TenVTTS);
            take(C::MasoVTTS);
            take(C::Donvitinh);
        }
        // Decided apart from the fill above, so it can be set even when no cells are taken. It
        // needs a remembered asset id above 0 and a 211 account on either side.
        if (val(slot(s, C::LoaibuttoanTS)) > 0
            && (matchesPattern(slot(s, C::TKno), QStringLiteral("211*"))
                || matchesPattern(slot(s, C::TKco), QStringLiteral("211*")))) {
            g.depreciationLookup = true;
            g.lookupId = slot(s, C::LoaibuttoanTS).trimmed();
        }
        break;
    }
    case C::NHno:
    case C::TaikhoanNHno:
        take(C::NHno);
        take(C::TaikhoanNHno);
        g.boxes = {{QStringLiteral("TxtTennganhangno"), slot(s, C::NHno)},
                   {QStringLiteral("TxtSHtaikhoannganhangno"), slot(s, C::TaikhoanNHno)}};
        break;
    case C::NHco:
    case C::TaikhoanNHco:
        take(C::NHco);
        take(C::TaikhoanNHco);
        g.boxes = {{QStringLiteral("TxtTennganhangco"), slot(s, C::NHco)},
                   {QStringLiteral("TxtSHtaikhoannganhangco"), slot(s, C::TaikhoanNHco)}};
        break;
    case C::MucCD:
    case C::TieumucCD:
        take(C::MucCD);
        take(C::TieumucCD);
        // The chitieu value has a box but no cell fill, so it comes from Nhophu.
        g.boxes = {{QStringLiteral("TxtmucNSCD"), m[MucCD]},
                   {QStringLiteral("TxttieumucNSCD"), m[TieumucCD]},
                   {QStringLiteral("TxtchitieuNSCD"), m[ChitieuCD]}};
        break;
    case C::LoaibuttoanTS:
        break;   // the memory holds no posting type
    default:
        // The range check protects the array access in slot(); a column of -1 gives an empty fill.
        if (column >= 0 && column < kLineColumns)
            take(C(column));
        break;
    }
    return g;
}

// found is false both when the query fails and when no card matches; an empty text with found true
// is a card whose stored value is blank.
QString accumulatedDepreciation(Database &assets, const QString &IDCTtang, bool *found)
{
    QSqlQuery q = assets.query(QStringLiteral("SELECT Strsotienhaomonluyke FROM TSCD WHERE IDCTtang = ?"), {IDCTtang});
    *found = q.isActive() && q.next();
    return *found ? q.value(0).toString() : QString();
}
