/*
 * Opens the shared reference lists from one table that ties each list's member, lookup key,
 * database and SQL together. Mobangthamkhao walks that table to fill the single Dsthamkhao object
 * and then has the voucher pickers prepared; dsTheoKhoa walks the same table to find a list by its
 * key. Naplaidanhmuc passes a reload request on to the installed rebinder.
 */
#include "common/Dsthamkhao.h"

#include "common/Dadung.h"
#include "session/AppState.h"

namespace {
std::function<void()> &loaictRebinder()
{
    static std::function<void()> f;
    return f;
}

struct ListDef {
    // A pointer to member lets the constant table name a list without touching the object, so one
    // loop can fill them all.
    Recordset Dsthamkhao::*member;
    const char *key;
    bool local;   // DulieuHTTKlocal, else DulieuHTTK
    const char *sql;
};

// An empty key marks a list that dsTheoKhoa does not give out, and a null sql one whose statement
// depends on the unit's kind. In most rows nguonmoi joins two columns: chutat "A" and tenphongban
// "B" give "A - B".
const ListDef kLists[] = {
    {&Dsthamkhao::Dschutat, "", true, "SELECT * FROM chutat ORDER BY matt"},
    {&Dsthamkhao::Dsphongban, "Bangphongban", false,
     "SELECT chutat||' - '||tenphongban as nguonmoi,* FROM phongban  ORDER BY loaidonvi, khoidonvi, chutat, matt"},
    {&Dsthamkhao::Dsloaidoituong, "Bangloaidoituong", false,
     "select chutat||' - '||loaidoituong as nguonmoi, * from loaidoituong order by matt"},
    {&Dsthamkhao::Dsdoituong, "Bangdoituong", false,
     "select chutat||' - '||tendoituong as nguonmoi, * from doituong order by matt"},
    {&Dsthamkhao::Dsnguonkp, "Bangnguonkp", false,
     "SELECT chutat||' - '||nguonkp as nguonmoi,* FROM nguonkp ORDER BY matt"},
    {&Dsthamkhao::Dsloaict, "Bangloaict", false, "SELECT '- ' || loaict as nguonmoi, * FROM loaict ORDER BY matt"},
    {&Dsthamkhao::Dsloaitien, "Bangloaitien", false,
     "SELECT chutat||' - '||loaitien as nguonmoi,* FROM loaitien ORDER BY matt"},
    {&Dsthamkhao::Dsnganhang, "Bangnganhang", false,
     "SELECT chutat||' - '||tennganhang as nguonmoi,* FROM nganhang ORDER BY matt"},
    {&Dsthamkhao::Dstaikhoan, "Bangtaikhoan", false,
     "SELECT chutat||' - '||mataikhoan as nguonmoi,* FROM taikhoan ORDER BY mataikhoan"},
    {&Dsthamkhao::DsMLNSNN, "BangMLNSNN", false, "SELECT * FROM MLNSNN ORDER BY nhom, tieunhom, muc, tieumuc"},
    {&Dsthamkhao::Dsloaikhoan, "Bangloaikhoan", false, "SELECT * FROM loaikhoan ORDER BY loai,khoan"},
    {&Dsthamkhao::DsMLNSCD, "BangMLNSCD", false, nullptr},
    {&Dsthamkhao::Dsloaidonvi, "Bangloaidonvi", false,
     "SELECT chutat||' - '||loaidonvi as nguonmoi,* FROM loaidonvi ORDER BY matt"},
    {&Dsthamkhao::Dskhoidonvi, "Bangkhoidonvi", false,
     "SELECT chutat||' - '||khoidonvi as nguonmoi,* FROM khoidonvi ORDER BY matt"},
    {&Dsthamkhao::Dsloaivattu, "BangloaiVT", false,
     "SELECT chutat||' - '||tenvt as nguonmoi,* FROM loaivattu ORDER BY mavt"},
    {&Dsthamkhao::Dsloaits, "BangloaiTS", false,
     "SELECT chutat||' - '||tenloaits as nguonmoi,* FROM loaits ORDER BY maloaits"},
    {&Dsthamkhao::Dsqhetaikhoan, "", false, "SELECT * FROM qhetaikhoan"},
};
} // namespace

Dsthamkhao &ds()
{
    static Dsthamkhao d;
    return d;
}

Recordset *dsTheoKhoa(const QString &key)
{
    // Two rows have an empty key; without this test an empty key would return the first of them,
    // Dschutat.
    if (key.isEmpty())
        return nullptr;
    // The address returned stays the same after the lists are opened again, because new contents
    // are moved into the same member.
    for (const ListDef &l : kLists)
        if (key.compare(QLatin1String(l.key), Qt::CaseInsensitive) == 0)
            return &(ds().*(l.member));
    return nullptr;
}

QString sqlMLNSCD(bool donvichung, bool donviSNCT, bool donviDNHCSN)
{
    // The first flag set wins, in the order tested here; with none set, rows with ketoan above 0
    // are taken without leaving out any muc.
    if (donvichung)
        return QStringLiteral("select * from MLNSCD where ketoansnct >0 or ketoan >0 order by muc, tieumuc");
    if (donviSNCT)
        return QStringLiteral("select * from MLNSCD where ketoansnct >0 order by muc, tieumuc");
    if (donviDNHCSN)
        return QStringLiteral("select * from MLNSCD where ketoan >0 and muc<>'32' "
                              "and muc<>'34' and muc<>'43' and muc<>'44' order by muc, tieumuc ");
    return QStringLiteral("select * from MLNSCD where ketoan >0 order by muc, tieumuc");
}

bool Mobangthamkhao(QString *error)
{
    AppState &s = app();
    QStringList failures;
    for (const ListDef &l : kLists) {
        Database &db = l.local ? s.DulieuHTTKlocal : s.DulieuHTTK;
        const QString sql = l.sql ? QString::fromLatin1(l.sql) : sqlMLNSCD(s.Donvichung, s.DonviSNCT, s.DonviDNHCSN);
        // Opened into a local and moved over only on success, which is how a failed list keeps its
        // earlier contents; the loop then goes on with the remaining lists.
        Recordset rs = Recordset::fromQuery(db, sql);
        if (rs.isOpen())
            ds().*(l.member) = std::move(rs);
        else
            failures << rs.lastError();
    }
    // The results of these two calls do not enter the return value. Their order shows in Ketqua4,
    // which keeps the name set by the later one.
    Taoquerydadung(QStringLiteral("phongbanKT"));
    Taoquerydadung(QStringLiteral("doituongKT"));
    if (error)
        *error = failures.join(QLatin1Char('\n'));
    return failures.isEmpty();
}

void Naplaidanhmuc(const QString &key)
{
    // Without Dangmonap set, or with a key other than Bangloaict, or before a rebinder is
    // installed, the call has no effect.
    if (!app().Dangmonap)
        return;
    if (key.compare(QLatin1String("Bangloaict"), Qt::CaseInsensitive) == 0 && loaictRebinder())
        loaictRebinder()();
}

void setLoaictRebinder(std::function<void()> rebinder)
{
    loaictRebinder() = std::move(rebinder);
}
