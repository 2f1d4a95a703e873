/*
 * Replaces one catalog value by another across the finance, reference and assets files.
 * Thaythedulieu checks the three texts, opens the files on one connection, starts a transaction
 * and hands over to the branch for the chosen catalog. The branches run their updates through
 * Fileset, which remembers the first failed statement, so they need not test each one; the caller
 * looks at that error once before committing. A branch that returns false has already shown its
 * message, and the transaction is then left uncommitted.
 */
#include "common/FormState.h"
#include "common/Thaythe.h"
#include "platform/db/CommitFailure.h"

#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QRegularExpression>
#include <QSet>

namespace {
// The three files of the data set on one connection: the finance file as
// "main", the reference file as "ht", the assets file as "ts". One
// transaction then spans all three.
class Fileset {
public:
    // The main file must be open before the others can be attached to it. The chain stops at the
    // first failure, so lastError() belongs to that step.
    bool open(QString *error)
    {
        AppState &s = app();
        if (!m_db.open(s.FileTCCD) || !m_db.attach(s.FileHTTK, QStringLiteral("ht"))
            || !m_db.attach(s.FileVTTS, QStringLiteral("ts"))) {
            *error = m_db.lastError();
            return false;
        }
        return true;
    }
    Database &db() { return m_db; }
    // Runs one statement; the first failure is kept and later ones skipped.
    bool run(const QString &sql, const QVariantList &params)
    {
        // Skipping the rest after a failure keeps the first message and avoids work in a
        // transaction that will not be committed.
        if (!m_error.isEmpty())
            return false;
        if (!m_db.exec(sql, params)) {
            m_error = m_db.lastError();
            return false;
        }
        return true;
    }
    // "update <table> set <col>=? where trim(<col>)=?" for each column.
    void replace(const QString &table, const QString &column, const QString &newValue, const QString &oldValue)
    {
        // The column is trimmed before the comparison, so the old value must come in trimmed too.
        // For chungtu and nguoigiaodich the text is: update chungtu set nguoigiaodich=? where
        // trim(nguoigiaodich)=? COLLATE VN.
        run(QStringLiteral("update %1 set %2=? where trim(%2)=? COLLATE VN").arg(table, column),
            {newValue, oldValue});
    }
    QString error() const { return m_error; }

private:
    Database m_db;
    QString m_error;
};

void units(Fileset &f, const QString &oldV, const QString &newV)
{
    f.replace(QStringLiteral("chungtu"), QStringLiteral("nguoigiaodich"), newV, oldV);
    f.replace(QStringLiteral("chitietct"), QStringLiteral("tenphongbanno"), newV, oldV);
    f.replace(QStringLiteral("chitietct"), QStringLiteral("tenphongbanco"), newV, oldV);
    f.replace(QStringLiteral("sodudaunam"), QStringLiteral("tenphongban"), newV, oldV);
    // This lookup must come before ht.phongban is renamed below, otherwise the renamed row would
    // itself match. It finds a row when the new name is already in the catalog, and the baocaonscd
    // rows then take over that row's Maphongban, matt, Loaidonvi and Khoidonvi. When it finds
    // none, only the name changes and those columns stay.
    QSqlQuery q = f.db().query(QStringLiteral("select Maphongban, matt, Loaidonvi, Khoidonvi from ht.phongban "
                                              "where trim(tenphongban)=? COLLATE VN"),
                               {newV});
    if (q.isActive() && q.next())
        f.run(QStringLiteral("update baocaonscd set tendonvi=?, Madonvi=?, matt=?, Loaidonvi=?, Khoidonvi=? "
                             "where trim(tendonvi)=? COLLATE VN"),
              {newV, q.value(0), q.value(1), q.value(2), q.value(3), oldV});
    else
        f.replace(QStringLiteral("baocaonscd"), QStringLiteral("tendonvi"), newV, oldV);
    q.finish();
    f.replace(QStringLiteral("chitieuNSCD"), QStringLiteral("tendonvi"), newV, oldV);
    f.replace(QStringLiteral("ts.TSCD"), QStringLiteral("tenphongban"), newV, oldV);
    f.replace(QStringLiteral("ts.TSCD"), QStringLiteral("bophan"), newV, oldV);
    f.replace(QStringLiteral("ht.phongban"), QStringLiteral("tenphongban"), newV, oldV);
    f.replace(QStringLiteral("ht.doituong"), QStringLiteral("tenphongban"), newV, oldV);
}

void parties(Fileset &f, const QString &oldV, const QString &newV)
{
    f.replace(QStringLiteral("chungtu"), QStringLiteral("nguoigiaodich"), newV, oldV);
    f.replace(QStringLiteral("chitietct"), QStringLiteral("tendoituongno"), newV, oldV);
    f.replace(QStringLiteral("chitietct"), QStringLiteral("tendoituongco"), newV, oldV);
    f.replace(QStringLiteral("sodudaunam"), QStringLiteral("tendoituong"), newV, oldV);
    // dsDadung offers tenkho values among the parties, so these tables have to follow the change
    // as well.
    for (const char *t : {"vattuHH", "vattuHHdaunam", "tonghopvattuHH"})
        f.replace(QLatin1String(t), QStringLiteral("tenkho"), newV, oldV);
    f.replace(QStringLiteral("ht.doituong"), QStringLiteral("tendoituong"), newV, oldV);
}

// Bank name and number of the new value; false (message shown) when the
// typed value has no "--".
bool banks(Fileset &f, const QString &oldV, const QString &newV, const QString &typed)
{
    QString name, number;
    QSqlQuery q = f.db().query(QStringLiteral("select tennganhang, Sohieutaikhoannganhang from ht.nganhang "
                                              "where trim(tennganhang) || '--' || trim(Sohieutaikhoannganhang) = ? COLLATE VN"),
                               {newV});
    // A catalog row wins over the typed text, so its own spelling of name and number is used; a
    // bank not listed there is built from the typed text.
    if (q.isActive() && q.next()) {
        name = q.value(0).toString();
        number = q.value(1).toString();
    }
    q.finish();
    if (name.isEmpty() && number.isEmpty()) {
        // The first "--" splits the text: "NH A--0123" has dash 4, giving the name "NH A" and,
        // from position 6, the number "0123".
        const int dash = typed.indexOf(QLatin1String("--"));
        if (dash < 0) {
            Hienthongbao(QStringLiteral("Phải thêm hai dấu gạch ngang -- giữa tên ngân hàng và số hiệu tài khoản ngân hàng"),
                         QStringLiteral("ok"));
            return false;
        }
        name = typed.left(dash).trimmed();
        number = typed.mid(dash + 2).trimmed();
    }
    // Each update matches name and number together, so other accounts of the same bank are not
    // changed. The last entry is the catalog itself, already read by the select above.
    struct Side { const char *table, *name, *number; };
    static const Side sides[] = {{"chitietct", "tennganhangno", "SHtaikhoannganhangno"},
                                 {"chitietct", "tennganhangco", "SHtaikhoannganhangco"},
                                 {"sodudaunam", "tennganhang", "SHtaikhoannganhang"},
                                 {"ht.nganhang", "tennganhang", "Sohieutaikhoannganhang"}};
    for (const Side &s : sides)
        f.run(QStringLiteral("update %1 set %2=?, %3=? where trim(%2) || '--' || trim(%3) = ? COLLATE VN")
                  .arg(QLatin1String(s.table), QLatin1String(s.name), QLatin1String(s.number)),
              {name, number, oldV});
    return true;
}

// Union or state budget items; false (message shown) when the new item is
// not in its catalog.
bool budgetItems(Fileset &f, const QString &oldV, const QString &newV, bool union_)
{
    const QString cat = union_ ? QStringLiteral("MLNSCD") : QStringLiteral("MLNSNN");
    QSqlQuery q = f.db().query(QStringLiteral("select muc, tieumuc, chitieu from ht.%1 "
                                              "where trim(muc) || '-' || trim(Tieumuc) || '-' || trim(Chitieu) = ? COLLATE VN")
                                   .arg(cat),
                               {newV});
    // The three parts are taken from the catalog row found, not cut from the text, so the item
    // must exist there. The select has none of the ketoan limits of dsBangthamkhao, so an MLNSCD
    // item missing from that list is accepted too.
    if (!q.isActive() || !q.next()) {
        Hienthongbao(QStringLiteral("Phải chọn mục-tiểu mục từ hộp liệt kê. ")
                         + (union_ ? QStringLiteral("Nếu chưa có phải nhập mới vào bảng MLNSCĐ.")
                                   : QStringLiteral("Nếu chưa có phải nhập mới vào bảng MLNSNN.")),
                     QStringLiteral("ok"));
        return false;
    }
    // Copied out before finish(), after which q has no row to read.
    const QVariantList item{q.value(0), q.value(1), q.value(2)};
    q.finish();
    forms().Ketqua6 = item.at(2).toString();
    // %2 is the column suffix: for union items muc%2 becomes mucNSCD. The catalog row stays as it
    // is; only the data rows move to the new item.
    for (const char *t : {"chitietct", "sodudaunam"})
        f.run(QStringLiteral("update %1 set muc%2=?, tieumuc%2=?, chitieu%2=? "
                             "where trim(muc%2) || '-' || trim(Tieumuc%2) || '-' || trim(Chitieu%2) = ? COLLATE VN")
                  .arg(QLatin1String(t), union_ ? QStringLiteral("NSCD") : QStringLiteral("NSNN")),
              item + QVariantList{oldV});
    return true;
}

// The last four characters of an asset number read as a number, plus a step,
// kept to four digits ("9600" plus 500 gives "0100").
QString lastFourPlus(const QString &number, int add)
{
    // Text that is not a number counts as 0. "A-0012" plus 500 is 512, padded to "0000512" and cut
    // to "0512".
    const int n = number.right(4).trimmed().toInt() + add;
    return (QStringLiteral("0000") + QString::number(n)).right(4);
}

// A free number of the new category for a moved card whose number with the
// new code is taken: its last four digits plus 500, 1000, ... (the four
// digits come round after twenty steps), then the next free four digits.
// Empty when every four-digit number of the category is taken.
QString freeNumber(const QString &newCode, const QString &own, const QSet<QString> &used)
{
    // For the own number "A-0012" and the new code "B" the candidates run B-0512, B-1012 and so on
    // up to B-9512, then B-0013 and onwards.
    QList<int> steps;
    for (int add = 500; add < 10000; add += 500)
        steps << add;
    for (int add = 1; add < 10000; ++add)
        steps << add;
    for (int add : steps) {
        const QString candidate = newCode + QLatin1Char('-') + lastFourPlus(own, add);
        if (!used.contains(candidate.toLower()))
            return candidate;
    }
    return {};
}

// Asset categories: voucher lines, then the asset cards move to the new
// category with new numbers, then take its depreciation rate.
bool assetCategories(Fileset &f, const QString &oldV, const QString &newV, const Recordset &catalogList)
{
    FormState &s = forms();
    // Only the first dash separates code from name, so "211-Nhà A-B" gives "211" and "Nhà A-B". A
    // dash at position 0 would mean an empty code and is refused like a missing one.
    const int newDash = newV.indexOf(QLatin1Char('-'));
    const int oldDash = oldV.indexOf(QLatin1Char('-'));
    if (newDash <= 0 || oldDash <= 0) {
        Hienthongbao(QStringLiteral("Loại tài sản phải có dạng mã loại-tên loại (chọn từ hộp liệt kê)!"),
                     QStringLiteral("ok"));
        return false;
    }
    const QString newCode = newV.left(newDash), newName = newV.mid(newDash + 1);
    const QString oldCode = oldV.left(oldDash), oldName = oldV.mid(oldDash + 1);
    s.Ketqua3 = newCode;
    s.Ketqua4 = newName;
    s.Ketqua5 = oldCode;
    s.Ketqua6 = oldName;
    f.replace(QStringLiteral("chitietct"), QStringLiteral("tenVTTS"), newName, oldName);
    f.replace(QStringLiteral("chitietct"), QStringLiteral("tenloaiVTTS"), newName, oldName);

    // Numbers of all categories are collected, trimmed and in lower case, so that a moved card is
    // not given one held by a card elsewhere.
    QSet<QString> used;
    QSqlQuery all = f.db().query(QStringLiteral("select sohieuts from ts.tscd"));
    while (all.next())
        used.insert(all.value(0).toString().trimmed().toLower());
    all.finish();
    // The cards are read into a list first because the loop below updates maloaits, the very
    // column this select filters on.
    QList<QPair<qint64, QString>> cards;
    QSqlQuery q = f.db().query(QStringLiteral("select id, sohieuts from ts.tscd where maloaits=?"), {oldCode});
    while (q.next())
        cards << qMakePair(q.value(0).toLongLong(), q.value(1).toString());
    q.finish();
    if (cards.isEmpty())
        return true;
    for (const auto &card : cards) {
        const QString own = card.second.trimmed();
        // Moving from code 211 to 213 turns "211-0007" into "213-0007". A number without the old
        // code comes out unchanged and is kept unless an earlier moved card has taken it.
        QString candidate = QString(own).replace(oldCode, newCode, Qt::CaseInsensitive);
        // A card's own number does not count as used; numbers given to moved
        // cards do.
        used.remove(own.toLower());
        if (used.contains(candidate.toLower()))
            candidate = freeNumber(newCode, card.second, used);
        // Returning false here also gives up the cards already renumbered in this loop, because
        // the caller does not commit.
        if (candidate.isEmpty()) {
            Hienthongbao(QStringLiteral("Loại tài sản ") + newCode
                             + QStringLiteral(" không còn số hiệu trống, chưa thay được!"),
                         QStringLiteral("ok"));
            return false;
        }
        // Recorded at once so that the next card in the list is not given the same number.
        used.insert(candidate.toLower());
        f.run(QStringLiteral("update ts.tscd set maloaits=?, tenloaits=?, sohieuts=? where id=?"),
              {newCode, newName, candidate, card.first});
    }
    // findFirst moves the current row, so it runs on a local copy and not on the const parameter.
    // The dash in the prefix keeps code 21 from matching "213-...". The update goes by the new
    // code, so cards that were in that category before take the rate too; when no row matches,
    // rates stay as they are.
    Recordset list = catalogList;
    const QString prefix = newCode + QLatin1Char('-');
    if (list.findFirst([&prefix](const Recordset &r) {
            return r.value(QStringLiteral("Itemdadung")).toString().startsWith(prefix, Qt::CaseInsensitive);
        }))
        f.run(QStringLiteral("update ts.tscd set tylehaomon=?, strtylehaomon=? where maloaits=?"),
              {list.value(QStringLiteral("tylehaomon")), list.value(QStringLiteral("strtylehaomon")), newCode});
    return true;
}
} // namespace

KetquaThaythe Thaythedulieu(const QString &title, const QString &oldText, const QString &newText,
                            const Recordset &catalogList)
{
    // Each later test overwrites missing, so with several empty boxes the message is about the
    // last of them.
    QString missing;
    if (title.trimmed().isEmpty())
        missing = QStringLiteral("Phải chọn tên bảng tham khảo định dùng trước!");
    // A blank value would match every empty column or erase the old value.
    if (oldText.trimmed().isEmpty())
        missing = QStringLiteral("Phải chọn nội dung cũ cần thay!");
    if (newText.trimmed().isEmpty())
        missing = QStringLiteral("Phải nhập nội dung mới sẽ dùng để thay nội dung cũ!");
    if (!missing.isEmpty()) {
        Hienthongbao(missing, QStringLiteral("ok"));
        return KetquaThaythe::Thieunhap;
    }
    // The updates compare trimmed columns with oldV, so it must be trimmed as well. Only banks
    // also gets the raw new text, which it cuts and trims itself.
    const QString oldV = oldText.trimmed(), newV = newText.trimmed();
    const int catalog = [&] {
        const QStringList t = Dsbangthamkhao();
        for (int i : {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15})
            if (t.at(i).compare(title, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }();

    Fileset f;
    QString error;
    if (catalog > 0 && !f.open(&error)) {
        Hienthongbao(QStringLiteral("Gặp lỗi khi mở các file dữ liệu, chưa thay được: ") + error, QStringLiteral("ok"));
        return KetquaThaythe::Loi;
    }
    if (catalog > 0) {
        // tr is declared after f and in an inner block, so it is destroyed while the connection
        // still exists.
        Transaction tr(f.db());
        if (!tr.isActive()) {
            Hienthongbao(QStringLiteral("Gặp lỗi khi mở các file dữ liệu, chưa thay được: ") + f.db().lastError(),
                         QStringLiteral("ok"));
            return KetquaThaythe::Loi;
        }
        bool go = true;
        // Cases 1, 2, 3, 12 and 15 also change the catalog row in the reference file; the others
        // change only the data that uses the value.
        switch (catalog) {
        case 1: units(f, oldV, newV); break;
        case 2: parties(f, oldV, newV); break;
        case 3: go = banks(f, oldV, newV, newText); break;
        case 4: go = budgetItems(f, oldV, newV, true); break;
        case 5: go = budgetItems(f, oldV, newV, false); break;
        case 6:
            for (const char *c : {"matkno", "matkco"})
                f.replace(QStringLiteral("chitietct"), QLatin1String(c), newV, oldV);
            f.replace(QStringLiteral("sodudaunam"), QStringLiteral("matk"), newV, oldV);
            break;
        case 11:
            f.replace(QStringLiteral("chitietct"), QStringLiteral("loaitien"), newV, oldV);
            f.replace(QStringLiteral("sodudaunam"), QStringLiteral("loaitien"), newV, oldV);
            break;
        case 12:
            for (const char *t : {"chitietct", "vattuHH", "vattuHHdaunam", "tonghopvattuHH"})
                f.replace(QLatin1String(t), QStringLiteral("tenVTTS"), newV, oldV);
            f.replace(QStringLiteral("ht.loaivattu"), QStringLiteral("tenVT"), newV, oldV);
            break;
        case 13: go = assetCategories(f, oldV, newV, catalogList); break;
        case 14: f.replace(QStringLiteral("chungtu"), QStringLiteral("loaict"), newV, oldV); break;
        case 15:
            f.replace(QStringLiteral("baocaoNSCD"), QStringLiteral("khoidonvi"), newV, oldV);
            f.replace(QStringLiteral("ht.khoidonvi"), QStringLiteral("khoidonvi"), newV, oldV);
            f.replace(QStringLiteral("ht.phongban"), QStringLiteral("khoidonvi"), newV, oldV);
            break;
        }
        // Updates may already have run by now, for example the voucher lines of an asset category;
        // leaving before commit() is what keeps them from being stored.
        if (!go)
            return KetquaThaythe::Dunglai;
        // The recorded error is tested first so that commit() is not reached after a failed
        // statement.
        if (!f.error().isEmpty() || !tr.commit()) {
            const QString why = f.error().isEmpty() ? f.db().lastError() : f.error();
            // The first argument can be true only when every statement ran and the commit itself
            // failed; a failed statement always gives false.
            Hienthongbao(failedChangeText(f.error().isEmpty() && lastCommitMayHaveStored(f.db()),
                                          QStringLiteral("Gặp lỗi khi thay thế, dữ liệu không bị thay đổi: "),
                                          QStringLiteral("việc thay thế ") + oldV + QStringLiteral(" bằng ") + newV, why),
                         QStringLiteral("ok"));
            return KetquaThaythe::Loi;
        }
    }
    Hienthongbao(QStringLiteral("Đã thay xong!"), QStringLiteral("ok"));
    return KetquaThaythe::Xong;
}
