/*
 * Completes what was typed in a cell of a voucher line from the shared reference lists and fills
 * the cells that belong to the row found. A successful match leaves the list standing on its row,
 * and the related cells are read from there straight afterwards. The outcome goes back in the
 * result and also into the shared flag app().Timthay, which the budget search uses as its own
 * return channel. The lists are shared, so a lookup moves their current row for other users too.
 */
#include "vouchers/TypeAhead.h"

#include "common/Dsthamkhao.h"
#include "common/NumberText.h"
#include "common/Thaychutat.h"
#include "ledger/Timmuclucns.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"

#include <QSqlQuery>

namespace {
using C = LineColumn;

// The cell's last word completed against a list; the cell text is left
// alone, the completed text returned in *text.
bool complete(const VoucherLine &l, int column, Recordset &rs, const char *full, const char *second,
              QString *text)
{
    *text = l.cell(column);
    // The caret is put at the end of the copied text, which makes the last word the one to be
    // completed.
    int caret = int(text->size());
    return Thaychutat(*text, caret, PhimTaicho, rs, QLatin1String(full),
                      second ? QLatin1String(second) : QString());
}

QString field(Recordset &rs, const char *name)
{
    return rs.value(QLatin1String(name)).toString();
}

// Tells a null field from an empty one: field() gives an empty text for both, and a null must not
// wipe a cell.
bool hasValue(Recordset &rs, const char *name)
{
    return !rs.value(QLatin1String(name)).isNull();
}

// An empty cell is not a number; blanks around the digits are allowed.
bool isNumber(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

// A sub-item the accounts' list leaves out, of an item the list holds
// (25/01 under 25, say): its row of the budget index, read into the texts.
bool unlistedSubItem(Recordset &list, QString &muc, QString &tieumuc, QString &chitieu)
{
    // The item itself must be in the list, otherwise its sub-items are not looked up in the full
    // index. The three texts change only when a row is found there.
    if (!list.findFirst(QStringLiteral("muc"), muc))
        return false;
    QSqlQuery q = app().DulieuHTTK.query(
        QStringLiteral("SELECT muc, tieumuc, chitieu FROM MLNSCD WHERE muc = ? AND tieumuc = ? ORDER BY id LIMIT 1"),
        {muc.trimmed(), tieumuc.trimmed()});
    if (!q.next())
        return false;
    muc = q.value(0).toString();
    tieumuc = q.value(1).toString();
    chitieu = q.value(2).toString();
    return true;
}

// Tries the typed text as a word of the list first. Failing that, a numeric item is looked up as
// an item and sub-item pair, first in the list and then in the full index.
bool budgetItem(VoucherLine &l, int column, TypeAheadResult &r)
{
    Recordset &rs = ds().DsMLNSCD;
    QString text;
    if (complete(l, column, rs, "muc", nullptr, &text)) {
        l.cell(C::MucCD) = field(rs, "muc");
        l.cell(C::TieumucCD) = field(rs, "tieumuc");
        l.ChitieuNSCD = field(rs, "chitieu");
        r.found = true;
        return true;
    }
    if (!isNumber(l.cell(C::MucCD)))
        return false;
    QString muc = l.cell(C::MucCD);
    // A sub-item that is not a number becomes 00 before the search, so item 25 alone is looked up
    // as 25/00. The cell keeps 00 even if nothing is found.
    if (!isNumber(l.cell(C::TieumucCD)))
        l.cell(C::TieumucCD) = QStringLiteral("00");
    QString tieumuc = l.cell(C::TieumucCD), chitieu;
    int caret = 0;
    Timmuclucns(muc, QStringLiteral("TxtmucNSCD"), tieumuc, chitieu, caret, rs);
    // Timmuclucns reports through Timthay, which Tudongdien cleared before coming here.
    if (!app().Timthay && unlistedSubItem(rs, muc, tieumuc, chitieu))
        app().Timthay = true;
    l.ChitieuNSCD = chitieu;
    if (app().Timthay) {
        l.cell(C::MucCD) = muc;
        l.cell(C::TieumucCD) = tieumuc;
        r.found = true;
    }
    return r.found;
}

void materialOrAsset(VoucherLine &l, TypeAheadResult &r)
{
    // The debit account picks the list: 152 leads to the materials, 211 or 213 to the asset types,
    // and another account gives no completion.
    const QString debit = l.cell(C::TKno);
    const bool material = matchesPattern(debit, QStringLiteral("15*"));
    const bool asset = matchesPattern(debit, QStringLiteral("211*")) || matchesPattern(debit, QStringLiteral("213*"));
    if (!material && !asset)
        return;
    Recordset &rs = material ? ds().Dsloaivattu : ds().Dsloaits;
    QString text;
    if (!complete(l, int(C::TenVTTS), rs, material ? "tenvt" : "tenloaits", nullptr, &text))
        return;
    // Set before the detail check, so a group row counts as found although the line stays
    // unchanged and a message is returned.
    r.found = true;
    if (field(rs, "lachitiet").compare(QLatin1String("CT"), Qt::CaseInsensitive) != 0) {
        r.message = material ? QStringLiteral("Phải chọn mã chi tiết vật tư hàng hoá !")
                             : QStringLiteral("Phải chọn mã chi tiết tài sản !");
        return;
    }
    const char *code = material ? "mavt" : "maloaits";
    if (hasValue(rs, code))
        l.cell(C::MasoVTTS) = field(rs, code);
    if (hasValue(rs, "donvitinh"))
        l.cell(C::Donvitinh) = field(rs, "donvitinh");
    if (asset) {
        l.tenloaiVTTS = text;
        l.tylehaomon = rs.value(QStringLiteral("tylehaomon")).toLongLong();
        l.cell(C::Soluong) = QStringLiteral("1");
        // The number is kept in thousandths, so 1000 goes with the text "1" in the cell.
        l.soluong = 1000;
    }
    l.cell(C::TenVTTS) = text;
}
} // namespace

TypeAheadResult Tudongdien(VoucherLine &l, int column)
{
    TypeAheadResult r;
    // Cleared first because the budget search reads it afterwards and the default branch returns
    // without setting it.
    app().Timthay = false;
    Dsthamkhao &d = ds();
    QString text;
    switch (C(column)) {
    case C::KPno: case C::KPco:
        r.found = complete(l, column, d.Dsnguonkp, "nguonkp", nullptr, &text);
        break;
    case C::Donvino: case C::Donvico:
        r.found = complete(l, column, d.Dsphongban, "tenphongban", "Maphongban", &text);
        break;
    case C::Doituongno: case C::Doituongco:
        r.found = complete(l, column, d.Dsdoituong, "tendoituong", nullptr, &text);
        // The cell just before the party holds its unit, so this relies on the order of
        // LineColumn. A unit already entered is kept.
        if (r.found && l.cell(column - 1).isEmpty())
            l.cell(column - 1) = field(d.Dsdoituong, "tenphongban");
        break;
    case C::NHno: case C::TaikhoanNHno: case C::NHco: case C::TaikhoanNHco: {
        if (complete(l, column, d.Dsnganhang, "tennganhang", nullptr, &text)) {
            // Relies on the debit bank columns coming before the credit ones, with each account
            // right after its bank name. The branch returns by itself because text holds the bank
            // name, which would otherwise overwrite the account cell when that was the one typed
            // in.
            const int name = column <= int(C::TaikhoanNHno) ? int(C::NHno) : int(C::NHco);
            l.cell(name) = field(d.Dsnganhang, "tennganhang");
            l.cell(name + 1) = field(d.Dsnganhang, "sohieutaikhoannganhang");
            r.found = true;
        }
        app().Timthay = r.found;
        return r;
    }
    case C::Diengiai: {
        int caret = int(l.cell(column).size());
        text = l.cell(column);
        r.found = expandDescription(text, caret, PhimTaicho);
        break;
    }
    case C::Loaitien:
        r.found = complete(l, column, d.Dsloaitien, "loaitien", nullptr, &text);
        if (r.found) {
            // The list holds the rate times 1000: 25400000 is shown as 25400 with two decimals. A
            // rate of zero or less leaves the line's rate alone.
            const qint64 rate = d.Dsloaitien.value(QStringLiteral("tygia")).toLongLong();
            if (rate > 0) {
                l.Tygia = rate;
                l.cell(C::Tygia) = Dinhdangso(double(rate) / 1000.0, 2);
            }
        }
        break;
    case C::MucCD: case C::TieumucCD:
        budgetItem(l, column, r);
        app().Timthay = r.found;
        return r;
    case C::TenVTTS:
        materialOrAsset(l, r);
        app().Timthay = r.found;
        return r;
    default:
        return r;
    }
    if (r.found)
        l.cell(column) = text;
    app().Timthay = r.found;
    return r;
}

bool expandDescription(QString &text, int &caret, int keyCode)
{
    Dsthamkhao &d = ds();
    // The first list that matches ends the search, so an abbreviation wins over a party or unit
    // that would match the same word.
    return Thaychutat(text, caret, keyCode, d.Dschutat, QStringLiteral("chudu"), {})
        || Thaychutat(text, caret, keyCode, d.Dsdoituong, QStringLiteral("tendoituong"), {})
        || Thaychutat(text, caret, keyCode, d.Dsphongban, QStringLiteral("tenphongban"), QStringLiteral("Maphongban"));
}
