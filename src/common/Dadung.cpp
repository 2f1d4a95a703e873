/*
 * Finds out which parties and units the data uses, in two ways. Taoquerydadung builds temporary
 * views on the reference connection, with the finance file attached there first, so that one query
 * can combine voucher names with the reference tables; it then sets Ketqua4 and calls the
 * installed picker hook. Ktradasudung uses no views: it searches the data files directly for one
 * value, stops at the first table that holds it, and treats a search that fails as a hit.
 */
#include "common/Dadung.h"
#include "common/FormState.h"

#include "session/AppState.h"

#include <QSet>


namespace {
std::function<void(const QString &)> &pickerReset()
{
    // A function-local static is constructed on first use, so the hook can be installed at any
    // time; it is empty until setPickerReset runs.
    static std::function<void(const QString &)> f;
    return f;
}

// Names whose id is 0 on the no side or the co side; UNION merges the two sides and drops repeats.
const char *kQrdoituongChua =
    "select distinct tendoituongno as Tendoituong, tenphongbanno as Tenphongban "
    "from tc.chitietct where iddoituongno =0 and tendoituongno<>'' "
    " UNION select distinct tendoituongco as Tendoituong, tenphongbanco as Tenphongban "
    "from tc.chitietct where iddoituongco=0 and tendoituongco<>'' ";
const char *kQrtendoituongDadung =
    "select distinct tendoituongno as Tendoituong "
    "from tc.chitietct where iddoituongno >0 and tendoituongno<>'' "
    " UNION select distinct tendoituongco as Tendoituong"
    " from tc.chitietct where iddoituongco>0 and tendoituongco<>'' ";
// Names with id 0 have only the voucher to draw on, so Loaidoituong and chutat are blank and the
// name itself serves as matt; names with an id take these columns from main.doituong. UNION drops
// only rows equal in every column, so a name used both with id 0 and with an id can come out
// twice.
const char *kQrdoituong1 =
    "select Tendoituong, Tenphongban,'' as Loaidoituong, "
    "Tendoituong as matt,'' as chutat "
    " from qrdoituongChuacotrongchitietct "
    "union select Tendoituong, Tenphongban, Loaidoituong,matt,chutat "
    " from main.doituong where Tendoituong in ( "
    " select Tendoituong from qrtendoituongdadungtrongchitietct) ";
// The blank columns are there because both arms of the union in kQrphongbanKT must line up by
// position with the columns read from main.phongban.
const char *kQrphongbanChua =
    "select distinct tenphongbanno as Tenphongban,'' as Loaidonvi, "
    " '' as Khoidonvi,tenphongbanno as matt,'' as chutat from tc.chitietct "
    "where idphongbanno =0 and tenphongbanno<>'' "
    " UNION select distinct tenphongbanco as Tenphongban,'' as Loaidonvi, "
    " '' as Khoidonvi,tenphongbanco as matt,'' as chutat from tc.chitietct "
    "where idphongbanco=0 and tenphongbanco<>''"
    " order by matt ";
const char *kQrtenphongbanDadung =
    "select distinct tenphongbanno as Tenphongban "
    " from tc.chitietct where idphongbanno >0 and tenphongbanno<>'' "
    " UNION select distinct tenphongbanco as Tenphongban "
    " from tc.chitietct where idphongbanco>0 and tenphongbanco<>'' ";
const char *kQrphongbanKT =
    "select Tenphongban,Loaidonvi,Khoidonvi,matt,chutat "
    " from qrphongbanChuadungtrongchitietct "
    "union select Tenphongban,Loaidonvi,Khoidonvi,matt,chutat "
    " from main.phongban where Tenphongban in ( "
    " select Tenphongban from qrtenphongbandadungtrongchitietct) ";
// Each row of baocaonscd carries a single unit name, so no second arm is needed; Tendonvi and
// madonvi are renamed to fit the columns of phongban.
const char *kQrnscdDadung =
    "select distinct Tendonvi as Tenphongban, Loaidonvi, Khoidonvi,"
    "  matt, '' as chutat, madonvi as Maphongban from tc.baocaonscd "
    "where IDphongban>0 and Tendonvi<>'' ";
const char *kQrnscdChua =
    "select distinct Tendonvi as Tenphongban, Loaidonvi, Khoidonvi,"
    "  matt, '' as chutat, madonvi as Maphongban from tc.baocaonscd "
    "where IDphongban=0 and Tendonvi<>'' ";
const char *kQrphongbanNSCD =
    "select Tenphongban,Loaidonvi,Khoidonvi,matt,chutat,Maphongban "
    " from qrphongbannscdChuadung "
    "union select Tenphongban,Loaidonvi,Khoidonvi,matt,chutat,Maphongban "
    " from main.phongban where Tenphongban in ( "
    " select Tenphongban from qrphongbannscdDadung) ";

// The queries live as temporary views of the reference file's connection:
// they go with the connection and are made again for every data set. A
// view this connection already has as written is kept.
bool writeView(Database &db, const QString &name, const char *sql)
{
    static QSet<QString> made;   // connection, view and text, as made here
    const QString ident = dbfile::quoteIdent(name);
    const QString body = QStringLiteral("%1 AS %2").arg(ident, QString::fromLatin1(sql));
    // The key holds the full text, so a view of the same name with other SQL is not found in the
    // set and is made again.
    const QString key = db.connectionName() + QLatin1Char('/') + body;
    if (made.contains(key))
        return true;
    // The drop names the temp schema so that a permanent view of the same name stays untouched.
    // Without the drop, creating a view whose name is already taken there would fail.
    const bool ok = db.exec(QStringLiteral("DROP VIEW IF EXISTS temp.%1").arg(ident))
                    && db.exec(QStringLiteral("CREATE TEMP VIEW ") + body);
    if (ok)
        made.insert(key);
    return ok;
}

bool eq(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}
} // namespace

bool ganFileTaichinh(Database &reference, const QString &financeFile)
{
    // The tc. prefix written into the queries above is this schema name, so the two must be
    // changed together.
    return reference.attach(financeFile, QString::fromLatin1(kFinanceSchema));
}

bool Taoquerydadung(const QString &mode)
{
    AppState &s = app();
    Database &db = s.DulieuHTTK;
    bool ok = true;
    auto needFinance = [&] { return ganFileTaichinh(db, s.FileTCCD); };
    if (eq(mode, "doituongKT")) {
        // The && chain stops at the first failure, so no view is made when attaching fails.
        // Ketqua4 and the picker reset still go ahead; only the return value tells of the failure.
        ok = needFinance() && writeView(db, QStringLiteral("qrdoituongChuacotrongchitietct"), kQrdoituongChua)
             && writeView(db, QStringLiteral("qrtendoituongdadungtrongchitietct"), kQrtendoituongDadung)
             && writeView(db, QStringLiteral("qrdoituong1"), kQrdoituong1);
        forms().Ketqua4 = QStringLiteral("qrdoituongtrongchitietct");
    } else if (eq(mode, "bangdoituong") || eq(mode, "bangphongban")) {
        // These modes need neither the attached file nor a view, but they still reach the picker
        // reset below.
        forms().Ketqua4.clear();
    } else if (eq(mode, "phongbanNSCD")) {
        ok = needFinance() && writeView(db, QStringLiteral("qrphongbannscdDadung"), kQrnscdDadung)
             && writeView(db, QStringLiteral("qrphongbannscdChuadung"), kQrnscdChua)
             && writeView(db, QStringLiteral("qrphongbanNSCD"), kQrphongbanNSCD);
        forms().Ketqua4 = QStringLiteral("qrphongbantrongbaocaonscd");
    } else if (eq(mode, "phongbanKT")) {
        ok = needFinance() && writeView(db, QStringLiteral("qrphongbanChuadungtrongchitietct"), kQrphongbanChua)
             && writeView(db, QStringLiteral("qrtenphongbandadungtrongchitietct"), kQrtenphongbanDadung)
             && writeView(db, QStringLiteral("qrphongbanKT"), kQrphongbanKT);
        forms().Ketqua4 = QStringLiteral("qrphongbantrongchitietct");
    } else {
        return false;
    }
    if (pickerReset())
        pickerReset()(mode);
    return ok;
}

void setPickerReset(std::function<void(const QString &mode)> reset)
{
    pickerReset() = std::move(reset);
}

namespace {
// One search: true when a row matches; false with *failed set when the
// search cannot run.
bool exists(Database &db, const QString &table, const QString &where, const QVariantList &params, QString *failed)
{
    if (!db.isOpen()) {
        *failed = QStringLiteral("file dữ liệu chưa mở");
        return false;
    }
    // EXISTS yields 0 or 1 whenever the query runs, so finding no row is a valid 0 and an invalid
    // value is taken as an error.
    const QVariant v = db.scalar(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(dbfile::quoteIdent(table), where), params);
    if (!v.isValid()) {
        *failed = table + QStringLiteral(": ") + db.lastError();
        return false;
    }
    return v.toInt() != 0;
}
} // namespace

QString Ktradasudung(const QString &field, const QString &value, const QString &field2, const QString &value2,
                     QString *lydo)
{
    AppState &s = app();
    const QString used = QStringLiteral("Dasudung");
    QString failed;
    auto cannotCheck = [&] {
        if (lydo)
            *lydo = QStringLiteral("Không kiểm tra được dữ liệu đã dùng (") + failed
                    + QStringLiteral("), coi như đã dùng.");
        return used;
    };
    // Builds one bracketed test and appends its values in the order of its placeholders. Field
    // "tenphongban" without field2, called with "no" and then "co", tests tenphongbanno and
    // tenphongbanco and binds the value twice.
    auto cond = [&](const QString &suffix, QVariantList &params) {
        QString c = dbfile::quoteIdent(field + suffix) + QStringLiteral(" = ?");
        params << value;
        if (!field2.isEmpty()) {
            c += QStringLiteral(" and ") + dbfile::quoteIdent(field2 + suffix) + QStringLiteral(" = ?");
            params << value2;
        }
        return QLatin1Char('(') + c + QLatin1Char(')');
    };
    if (lydo)
        lydo->clear();

    QVariantList params;
    QString where;
    // Fields beginning with "muc" and the field "loai" are looked up in chitietct under their own
    // name, the others as a pair of columns ending in "no" and "co".
    const bool plain = field.startsWith(QLatin1String("muc"), Qt::CaseInsensitive) || eq(field, "loai");
    if (plain) {
        where = cond(QString(), params);
    } else {
        where = cond(QStringLiteral("no"), params);
        where += QStringLiteral(" or ") + cond(QStringLiteral("co"), params);
    }
    if (exists(s.DulieuTCCD, QStringLiteral("chitietct"), where, params, &failed))
        return used;
    // A false from exists means either no match or no answer, and only failed tells them apart, so
    // it is tested before moving on to the next table.
    if (!failed.isEmpty())
        return cannotCheck();
    // loai is searched for in chitietct alone, so its check ends here.
    if (eq(field, "loai"))
        return {};

    // The columns of sodudaunam carry no suffix, so the condition is built anew. Without the
    // clear, the earlier values would stay in front and no longer fit the placeholders.
    params.clear();
    where = cond(QString(), params);
    if (exists(s.DulieuTCCD, QStringLiteral("sodudaunam"), where, params, &failed))
        return used;
    if (!failed.isEmpty())
        return cannotCheck();
    if (!eq(field, "tenphongban"))
        return {};

    // The unit name is in tendonvi here and field2 plays no part, so value is bound alone. where
    // and params are left as built for sodudaunam, because tscd is searched with them next.
    if (exists(s.DulieuTCCD, QStringLiteral("baocaonscd"), QStringLiteral("tendonvi = ?"), {value}, &failed))
        return used;
    if (!failed.isEmpty())
        return cannotCheck();
    const QVariantList p2 = params;
    if (exists(s.DulieuVTTS, QStringLiteral("tscd"), where, p2, &failed))
        return used;
    if (!failed.isEmpty())
        return cannotCheck();
    return {};
}
