#include "balances/AssetCheck.h"

#include "common/ChangeStamp.h"
#include "common/SortKey.h"
#include "ledger/SqliteStatement.h"
#include "ledger/TinhlaiTSCD.h"
#include "platform/db/Database.h"
#include "platform/text/Wildcard.h"

#include <QSqlQuery>

#include <algorithm>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// A history row marked faulty: its kind ends in "(L)", case ignored.
const QString kMarked = QStringLiteral("substr(LoaichitietNGHM, -3) IN ('(L)', '(l)')");

struct Category {
    QString ma, ten, strtyle;
    qint64 tyle = 0;
};

using Text = std::optional<std::string>;

// The increase voucher of a card.
struct Increase {
    Text sohieuct, ngayct, ngayctchuan;
};

// Where the n-th character (from 0) of UTF-8 text starts, counted as SQL's
// length() and substr() count them: up to a NUL.
size_t characterAt(std::string_view s, qsizetype n)
{
    size_t p = 0;
    for (; p < s.size() && s[p] != '\0' && n > 0; --n)
        if (static_cast<unsigned char>(s[p++]) >= 0xC0)
            while (p < s.size() && (static_cast<unsigned char>(s[p]) & 0xC0) == 0x80)
                ++p;
    return p;
}

qsizetype characters(std::string_view s)
{
    qsizetype n = 0;
    for (size_t p = 0; p < s.size() && s[p] != '\0'; p = characterAt(s.substr(p), 1) + p)
        ++n;
    return n;
}

// substr(s, from, count) of SQL, from counted from 1.
std::string part(std::string_view s, qsizetype from, qsizetype count)
{
    const size_t a = characterAt(s, from - 1);
    return std::string(s.substr(a, characterAt(s.substr(a), count)));
}

bool isEmptyText(const Text &t)
{
    return t && characters(*t) == 0;
}

// The history repairs, row by row, in the order they are made: the shown
// date and the year from an 8-character sortable date where they are "";
// an increase row without voucher number or date takes the card's increase
// voucher; the old marks "(L)" go.
class HistoryRepairs {
public:
    explicit HistoryRepairs(std::unordered_map<qint64, Increase> cards) : m_cards(std::move(cards)) {}
    bool hasCard(qint64 id) const { return m_cards.contains(id); }

    void operator()(const qint64 *asset, AssetRowTexts &r) const
    {
        const bool dated = r.ngayctchuan && characters(*r.ngayctchuan) == 8;
        if (dated && r.ngayct && r.ngayct->empty())
            r.ngayct = part(*r.ngayctchuan, 7, 2) + '/' + part(*r.ngayctchuan, 5, 2) + '/' + part(*r.ngayctchuan, 1, 4);
        if (dated && r.nam && r.nam->empty())
            r.nam = part(*r.ngayctchuan, 1, 4);
        if (asset && (isEmptyText(r.sohieuct) || isEmptyText(r.ngayctchuan)) && r.kind
            && m_increase.matches(QString::fromUtf8(r.kind->data(), qsizetype(r.kind->size())))) {
            if (const auto card = m_cards.find(*asset); card != m_cards.end()) {
                r.sohieuct = card->second.sohieuct;
                r.ngayct = card->second.ngayct;
                r.ngayctchuan = card->second.ngayctchuan;
            }
        }
        if (r.kind) {
            const std::string_view k(r.kind->c_str());
            if (k.ends_with("(L)") || k.ends_with("(l)"))
                r.kind = without(without(*r.kind, "(L)"), "(l)");
        }
    }

private:
    static std::string without(const std::string &s, std::string_view mark)
    {
        std::string out;
        for (size_t p = 0;;) {
            const size_t hit = s.find(mark, p);
            out.append(s, p, hit == std::string::npos ? std::string::npos : hit - p);
            if (hit == std::string::npos)
                return out;
            p = hit + mark.size();
        }
    }

    std::unordered_map<qint64, Increase> m_cards;
    JetPattern m_increase{QStringLiteral("Ghi t?ng TS")};
};

Text textAt(const SqliteStatement &q, int c)
{
    return q.isNull(c) ? Text() : Text(std::string(q.view(c)));
}

// Every card's increase voucher, by id; ids: the cards in id order.
bool readCards(Database &vtts, std::unordered_map<qint64, Increase> &cards, std::vector<qint64> &ids)
{
    SqliteStatement q(vtts.handle(),
                      QStringLiteral("SELECT id, Sohieucttang, Ngaycttang, Ngaycttangchuan FROM TSCD ORDER BY id"));
    bool stepped = false;
    while ((stepped = q.step()) && q.hasRow()) {
        ids.push_back(q.integer(0));
        cards.emplace(ids.back(), Increase{textAt(q, 1), textAt(q, 2), textAt(q, 3)});
    }
    return q.isValid() && stepped;
}

// The cards counted in id order as the pass reaches them: a card without
// history rows counts when the pass goes past its id.
class CardCount {
public:
    CardCount(std::vector<qint64> ids, std::function<void(int, int)> progress)
        : m_ids(std::move(ids)), m_progress(std::move(progress))
    {
    }
    void reach(qint64 id)
    {
        while (m_next < m_ids.size() && m_ids[m_next] <= id) {
            ++m_next;
            if (m_progress)
                m_progress(int(m_next), int(m_ids.size()));
        }
    }
    void finish() { reach(std::numeric_limits<qint64>::max()); }

private:
    std::vector<qint64> m_ids;
    size_t m_next = 0;
    std::function<void(int, int)> m_progress;
};

// Free texts over 253 characters: all three cut and cleaned, a null kept.
bool cutLongTexts(Database &vtts)
{
    QSqlQuery q = vtts.query(QStringLiteral("SELECT id, quycach, phukien, baohanh FROM TSCD WHERE length(quycach) > 253"
                                            " OR length(phukien) > 253 OR length(baohanh) > 253"));
    if (!q.isActive())
        return false;
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList r;
        for (int i = 1; i <= 3; ++i)
            r << (q.value(i).isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(Chuanhoachuoi(q.value(i).toString().left(253))));
        r << q.value(0);
        rows << r;
    }
    q.finish();
    for (const QVariantList &r : std::as_const(rows))
        if (!vtts.exec(QStringLiteral("UPDATE TSCD SET quycach = ?, phukien = ?, baohanh = ? WHERE id = ?"), r))
            return false;
    return true;
}

// The card repairs; the history's are made in the recomputing pass. Names
// and missing rates follow the stored category code before it is cut at
// its dash.
bool cardRepairs(Database &vtts, const QList<Category> &categories)
{
    for (const Category &c : categories) {
        // The name as the category spells it, letter case too.
        if (!vtts.exec(QStringLiteral("UPDATE TSCD SET tenloaiTS = ? WHERE maloaiTS = ? "
                                      "AND tenloaiTS <> ? COLLATE BINARY"),
                       {c.ten, c.ma, c.ten}))
            return false;
        if (c.tyle != 0
            && !vtts.exec(QStringLiteral("UPDATE TSCD SET tylehaomon = ?, strtylehaomon = ? WHERE maloaiTS = ?"
                                         " AND ifnull(tylehaomon, 0) = 0"),
                          {c.tyle, c.strtyle, c.ma}))
            return false;
    }
    return vtts.exec(QStringLiteral("UPDATE TSCD SET maloaiTS = substr(maloaiTS, 1, instr(maloaiTS, '-') - 1)"
                                    " WHERE maloaiTS GLOB '?*-*' AND instr(maloaiTS, '-') > 1"))
        && cutLongTexts(vtts);
}

} // namespace

AssetCheckResult Kiemtradulieutaisan(Database &vtts, Database &reference,
                                     const std::function<void(int position, int count)> &progress)
{
    AssetCheckResult r;
    QList<Category> categories;
    QSqlQuery c = reference.query(QStringLiteral("SELECT maloaiTS, tenloaiTS, tylehaomon, strtylehaomon FROM loaits"));
    if (!c.isActive()) {
        r.error = reference.lastError();
        return r;
    }
    while (c.next())
        categories.append({c.value(0).toString(), c.value(1).toString(), c.value(3).toString(), c.value(2).toLongLong()});
    c.finish();

    Transaction t(vtts);
    const auto fail = [&](const QString &why) {
        r.error = why.isEmpty() ? vtts.lastError() : why;
        return r;
    };
    std::unordered_map<qint64, Increase> cards;
    std::vector<qint64> ids;
    if (!t.isActive() || !cardRepairs(vtts, categories) || !readCards(vtts, cards, ids))
        return fail(QString());
    const auto history = std::make_shared<const HistoryRepairs>(std::move(cards));
    CardCount counted(std::move(ids), progress);
    AssetPassExtras pass;
    pass.repair = [history](const qint64 *asset, AssetRowTexts &row) { (*history)(asset, row); };
    pass.starting = [&counted](const qint64 *asset) {
        if (asset)
            counted.reach(*asset);
    };
    QString why;
    if (!TinhlaiTSCDAll(vtts, 10, &why, &pass))
        return fail(why);
    counted.finish();
    for (qint64 id : std::as_const(pass.marked))
        if (history->hasCard(id))
            r.faulty << id;
    std::sort(r.faulty.begin(), r.faulty.end());
    if (!r.faulty.isEmpty()
        && !vtts.exec(QStringLiteral("UPDATE TSCD SET idcu = CASE WHEN id IN (SELECT IDTSCD FROM chitietNGHM WHERE ")
                      + kMarked + QStringLiteral(") THEN 1 ELSE 0 END")))
        return fail(QString());
    int due = 0;
    Demsolancapnhat(vtts, QStringLiteral("khoa"), due, 0);
    if (!t.commit())
        return fail(QString());
    r.ok = true;
    r.message = r.faulty.isEmpty()
        ? QStringLiteral("Đã kiểm tra xong dữ liệu tài sản !")
        : QStringLiteral("Có ") + QString::number(r.faulty.size())
              + QStringLiteral(" tài sản bị sai thứ tự các dòng chi tiết tăng giảm nguyên giá hoặc giá trị còn lại bị âm!\r\n"
                               "Cần kiểm tra lại các tài sản bị lỗi này trong màn hình sau, chú ý sửa lại ngày chứng từ "
                               "để xếp đúng thứ tự cho các dòng chi tiết!");
    return r;
}
