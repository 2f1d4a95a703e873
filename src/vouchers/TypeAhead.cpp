#include "vouchers/TypeAhead.h"

#include "common/Dsthamkhao.h"
#include "common/NumberText.h"
#include "common/Thaychutat.h"
#include "ledger/Timmuclucns.h"
#include "platform/db/Recordset.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"

namespace {
using C = LineColumn;

QString field(const Recordset &rs, const char *name)
{
    return rs.value(QLatin1String(name)).toString();
}

// Completes text at its end against a list; true on a match.
bool complete(QString &text, Recordset &rs, const char *full, const char *second = "")
{
    int caret = int(text.size());
    return Thaychutat(text, caret, PhimTaicho, rs, QLatin1String(full), QLatin1String(second));
}

bool isNumber(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

void budgetItem(VoucherLine &l, TypeAhead &r, const QString &muc, const QString &tieumuc, const QString &chitieu)
{
    l.cell(C::MucCD) = muc;
    l.cell(C::TieumucCD) = tieumuc;
    l.ChitieuNSCD = chitieu;
    r.boxes = {{QStringLiteral("TxtmucNSCD"), muc},
               {QStringLiteral("TxttieumucNSCD"), tieumuc},
               {QStringLiteral("TxtchitieuNSCD"), chitieu}};
}

bool leaf(const Recordset &rs)
{
    return field(rs, "lachitiet").compare(QLatin1String("CT"), Qt::CaseInsensitive) == 0;
}
} // namespace

TypeAhead Tudongdien(VoucherLine &l, int column)
{
    Dsthamkhao &d = ds();
    TypeAhead r;
    app().Timthay = false;
    if (column < 0 || column >= kLineColumns)
        return r;
    QString text = l.cell(column);
    bool keep = true;   // the cell receives the completed text
    switch (C(column)) {
    case C::KPno: case C::KPco:
        r.found = complete(text, d.Dsnguonkp, "nguonkp");
        break;
    case C::Donvino: case C::Donvico:
        r.found = complete(text, d.Dsphongban, "tenphongban", "Maphongban");
        break;
    case C::Doituongno: case C::Doituongco: {
        r.found = complete(text, d.Dsdoituong, "tendoituong");
        QString &unit = l.cell(column - 1);
        if (r.found && unit.isEmpty())
            unit = field(d.Dsdoituong, "tenphongban");
        break;
    }
    case C::NHno: case C::TaikhoanNHno: case C::NHco: case C::TaikhoanNHco: {
        keep = false;
        r.found = complete(text, d.Dsnganhang, "tennganhang");
        if (r.found) {
            const bool debit = column <= int(C::TaikhoanNHno);
            const QString name = field(d.Dsnganhang, "tennganhang");
            const QString account = field(d.Dsnganhang, "sohieutaikhoannganhang");
            l.cell(debit ? C::NHno : C::NHco) = name;
            l.cell(debit ? C::TaikhoanNHno : C::TaikhoanNHco) = account;
            r.boxes = {{debit ? QStringLiteral("TxtTennganhangno") : QStringLiteral("TxtTennganhangco"), name},
                       {debit ? QStringLiteral("TxtSHtaikhoannganhangno") : QStringLiteral("TxtSHtaikhoannganhangco"),
                        account}};
        }
        break;
    }
    case C::Diengiai:
        r.found = complete(text, d.Dschutat, "chudu") || complete(text, d.Dsdoituong, "tendoituong")
               || complete(text, d.Dsphongban, "tenphongban", "Maphongban");
        break;
    case C::Loaitien:
        r.found = complete(text, d.Dsloaitien, "loaitien");
        if (r.found && d.Dsloaitien.value(QStringLiteral("tygia")).toLongLong() > 0) {
            l.Tygia = d.Dsloaitien.value(QStringLiteral("tygia")).toLongLong();
            l.cell(C::Tygia) = Dinhdangso(double(l.Tygia) / 1000.0, 2);
            r.boxes = {{QStringLiteral("Txttygia"), QString::number(l.Tygia)}};
        }
        break;
    case C::MucCD: case C::TieumucCD:
        keep = false;
        if (complete(text, d.DsMLNSCD, "muc")) {
            r.found = true;
            budgetItem(l, r, field(d.DsMLNSCD, "muc"), field(d.DsMLNSCD, "tieumuc"), field(d.DsMLNSCD, "chitieu"));
        } else if (isNumber(l.cell(C::MucCD))) {
            QString muc = l.cell(C::MucCD), tieumuc = l.cell(C::TieumucCD), chitieu;
            if (!isNumber(tieumuc))
                tieumuc = QStringLiteral("00");
            int caret = 0;
            Timmuclucns(muc, QStringLiteral("TxtmucNSCD"), tieumuc, chitieu, caret, d.DsMLNSCD);
            r.found = app().Timthay;
            if (r.found)
                budgetItem(l, r, muc, tieumuc, chitieu);
            else
                l.cell(C::TieumucCD) = tieumuc;
        }
        break;
    case C::TenVTTS: {
        const QString debit = l.cell(C::TKno);
        const bool material = matchesPattern(debit, QStringLiteral("15*"));
        const bool asset = !material && (matchesPattern(debit, QStringLiteral("211*"))
                                         || matchesPattern(debit, QStringLiteral("213*")));
        if (!material && !asset)
            break;
        Recordset &rs = material ? d.Dsloaivattu : d.Dsloaits;
        r.found = complete(text, rs, material ? "tenvt" : "tenloaits");
        if (!r.found)
            break;
        if (!leaf(rs)) {
            r.message = material ? QStringLiteral("Phải chọn mã chi tiết vật tư hàng hoá !")
                                 : QStringLiteral("Phải chọn mã chi tiết tài sản !");
            keep = false;
            break;
        }
        auto put = [&](C c, const char *name) {
            if (!rs.value(QLatin1String(name)).isNull())
                l.cell(c) = field(rs, name);
        };
        put(C::MasoVTTS, material ? "mavt" : "maloaits");
        put(C::Donvitinh, "donvitinh");
        if (asset) {
            l.tenloaiVTTS = text;
            l.tylehaomon = rs.value(QStringLiteral("tylehaomon")).toLongLong();
            l.cell(C::Soluong) = QStringLiteral("1");
            r.boxes = {{QStringLiteral("TxttenloaiVTTS"), text},
                       {QStringLiteral("Txttylehaomon"), QString::number(l.tylehaomon)}};
        }
        break;
    }
    default:
        break;
    }
    if (r.found && keep)
        l.cell(column) = text;
    app().Timthay = r.found;
    return r;
}
