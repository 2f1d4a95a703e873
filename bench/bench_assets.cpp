// Times the yearly depreciation build and the asset search over a register
// of many assets with a long history, each against one plain statement over
// the history lines, and prints the ratios with their targets; a ratio over
// its target ends with a non-zero status.
//
//   bench_assets [--assets N] [--lines L]     (default 20,000 and 200,000)

#include "BenchTargets.h"
#include "BenchTemplates.h"
#include "assets/AssetSearch.h"
#include "assets/Depreciation.h"
#include "assets/DepreciationSave.h"
#include "common/NumberText.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

// Fills a temporary register with generated assets, then times the 2016 depreciation build and the
// asset search on it, and the save of a 2016 table on a second, smaller register. The rows follow
// from the asset number, so it is known in advance which assets the search must find. Timings come
// back as lists, empty on failure, and main compares their medians. The search's marks are also
// checked against a plain join, and a wrong mark ends the program before any ratio is printed.
// Amounts are whole thousandths, and twin gives the text stored beside each number.
QByteArray twin(qint64 thousandths)
{
    return Dinhdangso(thousandths / 1000.0, 0).toUtf8();
}

// SQLITE_TRANSIENT makes SQLite copy the bytes during the call. Callers pass arrays built in the
// argument list, which are gone before step runs.
bool bindText(sqlite3_stmt *st, int i, const QByteArray &text)
{
    return sqlite3_bind_text(st, i, text.constData(), int(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

// Runs an insert once and readies it for the next row. The message is read before the reset, while
// it still belongs to the failed step. A reset keeps the bound values, so each round in fill has
// to bind every parameter again or it would repeat the previous row's value.
bool step(sqlite3 *db, sqlite3_stmt *st)
{
    const bool ok = sqlite3_step(st) == SQLITE_DONE;
    if (!ok)
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    sqlite3_reset(st);
    return ok;
}

// Cards of several types and units; history lines year by year (so the
// lines of one asset lie apart in the file, as they are written over the
// years); one repair and one transfer per asset.
bool fill(sqlite3 *db, int assets, int lines)
{
    if (!exec(db, "BEGIN"))
        return false;
    sqlite3_stmt *card = nullptr, *line = nullptr, *repair = nullptr, *transfer = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO tscd (id, sohieuts, tents, maloaits, tenloaits, tenphongban, bophan, soluong, "
                           "strsoluong, nguyengia, strnguyengia, giatriconlai, strgiatriconlai, tylehaomon, strtylehaomon, "
                           "ngaycttang, ngaycttangchuan, IDchitietctgiam, quycach, xuatxu) VALUES "
                           "(?, ?, ?, ?, ?, ?, ?, 1000, '1', ?, ?, ?, ?, ?, ?, ?, ?, 0, 'Quy cách thông thường', "
                           "'Việt Nam')", -1, &card, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO chitietNGHM (IDTSCD, sohieuct, ngayct, ngayctchuan, nam, lydotanggiam, "
                           "LoaichitietNGHM, donvitinh, soluongtang, strsoluongtang, soluongcuoinam, strsoluongcuoinam, "
                           "dongiatang, strdongiatang, dongiacuoinam, strdongiacuoinam, nguyengiatang, strnguyengiatang, "
                           "nguyengiacuoinam, strnguyengiacuoinam, sohaomontang, strsohaomontang, sohaomonluyke, "
                           "strsohaomonluyke, giatriconlai, strgiatriconlai) VALUES (?, ?, ?, ?, ?, ?, ?, 'Cái', ?, ?, "
                           "1000, '1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &line, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO SuachuaTSCD (IDTSCD, Sohieuctsua, Noisua, Noidungsua, Ngaysua, ngaysuachuan, "
                           "sotiensua, StrSotiensua, Ghichu) VALUES (?, ?, 'Công ty sửa chữa', ?, ?, ?, ?, ?, ?)", -1,
                       &repair, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO ChuyengiaoTSCD (IDTSCD, ngaygiao, ngaygiaochuan, Tenphongbangiao, "
                           "Tenphongbannhan, Ghichu) VALUES (?, ?, ?, ?, ?, '')", -1, &transfer, nullptr);
    const char *types[][2] = {{"211", "Máy móc thiết bị"}, {"212", "Phương tiện vận tải"}, {"213", "Nhà cửa"},
                              {"711", "Dụng cụ lâu bền"}};
    // Whole lines per asset, at least one: 200,000 / 20,000 gives 10, for the years 2010 to 2019.
    // The search needs a line dated in 2015, which first appears at six lines per asset; with
    // fewer, the plain join is empty and marksAsPlain reports failure.
    const int perAsset = std::max(1, lines / assets);
    for (int a = 1; a <= assets; ++a) {
        const auto &type = types[a % 4];
        // The remainder is multiplied before the sum, so asset 1 costs 1,100 * 100,000 =
        // 110,000,000 thousandths, or 110,000. The history loop repeats this formula and has to
        // stay equal to it, or card and lines would disagree on the cost.
        const qint64 cost = qint64(1000 + a % 97 * 100) * 100000;   // thousandths
        // Remainder 3 is type 711, which gets rate 0 and an empty rate text; the others get 10,000
        // thousandths, matching the text 10.
        const qint64 rate = a % 4 == 3 ? 0 : 10000;
        const qint64 residual = cost / 2;
        sqlite3_bind_int(card, 1, a);
        bindText(card, 2, QByteArray(type[0]) + "-" + QByteArray::number(a).rightJustified(4, '0'));
        bindText(card, 3, "Tài sản số " + QByteArray::number(a));
        bindText(card, 4, type[0]);
        bindText(card, 5, type[1]);
        bindText(card, 6, "Đơn vị " + QByteArray::number(a % 50));
        bindText(card, 7, "Phòng " + QByteArray::number(a % 7));
        sqlite3_bind_int64(card, 8, cost);
        bindText(card, 9, twin(cost));
        sqlite3_bind_int64(card, 10, residual);
        bindText(card, 11, twin(residual));
        sqlite3_bind_int64(card, 12, rate);
        bindText(card, 13, rate ? "10" : "");
        bindText(card, 14, "01/01/2010");
        bindText(card, 15, "20100101");
        if (!step(db, card))
            return false;
        // Days run from 01 to 28, so the date exists in every month.
        const QByteArray day = QByteArray::number(1 + a % 28).rightJustified(2, '0');
        sqlite3_bind_int(repair, 1, a);
        bindText(repair, 2, "SC " + QByteArray::number(a));
        bindText(repair, 3, a % 3 ? "Bảo dưỡng định kỳ" : "Thay linh kiện");
        bindText(repair, 4, day + "/06/2015");
        bindText(repair, 5, "201506" + day);
        sqlite3_bind_int64(repair, 6, 500000000);
        bindText(repair, 7, "500.000");
        // Multiples of five get a note with "thay", and odd numbers go to a unit with "kho" below,
        // so the search finds the assets ending in 5: 2,000 of the default 20,000. The "Thay"
        // given to multiples of three sits in another column and doesn't count.
        bindText(repair, 8, a % 5 ? "" : "Thay pin, nộp kho linh kiện hỏng");
        if (!step(db, repair))
            return false;
        sqlite3_bind_int(transfer, 1, a);
        bindText(transfer, 2, day + "/03/2016");
        bindText(transfer, 3, "201603" + day);
        bindText(transfer, 4, "Đơn vị " + QByteArray::number(a % 50));
        bindText(transfer, 5, a % 2 ? "Kho vật tư" : "Phòng hành chính");
        if (!step(db, transfer))
            return false;
    }
    for (int y = 0; y < perAsset; ++y) {
        const QByteArray year = QByteArray::number(2010 + y);
        for (int a = 1; a <= assets; ++a) {
            const qint64 cost = qint64(1000 + a % 97 * 100) * 100000;
            // Asset 1 at y = 3 has yearly 11,000,000, done 33,000,000 and left 77,000,000. At y =
            // 0 done is 0 and left is the full cost.
            const qint64 yearly = cost / 10, done = yearly * y, left = cost - done;
            const QByteArray day = QByteArray::number(1 + a % 28).rightJustified(2, '0');
            // For asset 1 the key is 20100102 in the first year and 20111231 in the next: one
            // acquisition line in January, then a line at each year's end. The displayed date is
            // cut from this key, so both texts name the same day.
            const QByteArray key = y == 0 ? year + "01" + day : year + "1231";
            sqlite3_bind_int(line, 1, a);
            bindText(line, 2, y == 0 ? "GT " + QByteArray::number(a) : "HM " + year);
            bindText(line, 3, key.mid(6, 2) + "/" + key.mid(4, 2) + "/" + year);
            bindText(line, 4, key);
            bindText(line, 5, year);
            bindText(line, 6, y == 0 ? "Ghi tăng tài sản" : "Hao mòn năm " + year);
            bindText(line, 7, y == 0 ? "Ghi tăng TS" : "haomonnam");
            sqlite3_bind_int64(line, 8, y == 0 ? 1000 : 0);
            bindText(line, 9, y == 0 ? "1" : "");
            sqlite3_bind_int64(line, 10, y == 0 ? cost : 0);
            bindText(line, 11, y == 0 ? twin(cost) : "");
            sqlite3_bind_int64(line, 12, cost);
            bindText(line, 13, twin(cost));
            sqlite3_bind_int64(line, 14, y == 0 ? cost : 0);
            bindText(line, 15, y == 0 ? twin(cost) : "");
            sqlite3_bind_int64(line, 16, cost);
            bindText(line, 17, twin(cost));
            sqlite3_bind_int64(line, 18, y == 0 ? 0 : yearly);
            bindText(line, 19, y == 0 ? "" : twin(yearly));
            sqlite3_bind_int64(line, 20, done);
            bindText(line, 21, twin(done));
            sqlite3_bind_int64(line, 22, left);
            bindText(line, 23, twin(left));
            if (!step(db, line))
                return false;
        }
    }
    for (sqlite3_stmt *st : {card, line, repair, transfer})
        sqlite3_finalize(st);
    // ANALYZE comes after the rows are in, so the query planner has statistics of the filled
    // tables during the timings.
    return exec(db, "COMMIT") && exec(db, "ANALYZE");
}

// Gives one time per run, or an empty list as soon as a run fails, even if earlier runs succeeded.
// Callers have to test for empty before they take front or a median.
template <class F>
std::vector<double> timed(int runs, F &&f)
{
    std::vector<double> t;
    QElapsedTimer clock;
    for (int i = 0; i < runs; ++i) {
        clock.restart();
        if (!f())
            return {};
        t.push_back(ms(clock));
    }
    return t;
}

// The asset search of the benchmark: history lines dated in 2015, "thay" in
// a repair note, "kho" in the unit receiving a transfer.
AssetSearchForm searchForm()
{
    // These dates and words have to stay the same as in kPlainFound, because marksAsPlain expects
    // both searches to find the same assets. SQLite's LIKE ignores the case of ASCII letters by
    // default, so "thay" there also matches "Thay".
    AssetSearchForm form;
    form.boxes.insert(QStringLiteral("Txtngayct1"), QStringLiteral("01/01/2015"));
    form.boxes.insert(QStringLiteral("Txtngayct2"), QStringLiteral("31/12/2015"));
    form.boxes.insert(QStringLiteral("TxtghichusuaTS"), QStringLiteral("thay"));
    form.boxes.insert(QStringLiteral("TxtTenphongbannhan"), QStringLiteral("kho"));
    return form;
}

// The same search written plainly, as a join.
const char *const kPlainFound =
    "CREATE TEMP TABLE plainfound AS SELECT DISTINCT t.id FROM tscd AS t JOIN chitietNGHM AS h ON h.IDTSCD = t.id "
    "JOIN SuachuaTSCD AS s ON s.IDTSCD = t.id JOIN ChuyengiaoTSCD AS c ON c.IDTSCD = t.id "
    "WHERE t.soluong > 0 AND h.ngayctchuan BETWEEN '20150101' AND '20151231' AND s.Ghichu LIKE '%thay%' "
    "AND c.Tenphongbannhan LIKE '%kho%'";

// The lists grow together, one entry per round of benchSearch, while found is overwritten and ends
// as the count of the last round.
struct SearchFigures {
    std::vector<double> clicks;       // statement built, marks written and committed
    std::vector<double> statements;   // the click's statement run as a plain SELECT
    std::vector<double> scans;        // every row of the three tables it reads
    std::vector<double> writes;       // the same marks by one plain UPDATE, committed
    int found = 0;
};

bool click(Database &vtts, int *found)
{
    const AssetSearchBuild b = Taocautracuuts(searchForm());
    const AssetMarkOutcome o = markFoundAssets(vtts, b.found);
    *found = o.found;
    return b.ok && o.status == AssetMarkOutcome::Status::Marked;
}

// The marks equal the plain join's result: 1 on exactly its assets.
bool marksAsPlain(Database &vtts, int found)
{
    const int plain = vtts.scalar(QStringLiteral("SELECT count(*) FROM temp.plainfound")).toInt();
    // Counts errors in both directions: a found asset without its mark, and a mark on an asset not
    // found. IS gives 0 or 1 even for a null idcu, so such a row is compared as unmarked and not
    // dropped by the WHERE.
    const int wrong = vtts.scalar(QStringLiteral("SELECT count(*) FROM tscd WHERE (id IN (SELECT id FROM "
                                                 "temp.plainfound)) <> (idcu IS 1)"))
                          .toInt();
    // An empty join would let a search that finds nothing pass, so at least one asset is required.
    if (plain > 0 && found == plain && wrong == 0)
        return true;
    std::fprintf(stderr, "search marked %d assets, %d marks wrong; the plain join finds %d\n", found, wrong, plain);
    return false;
}

// Each figure nine times, in turns (the commits vary most); every click and
// plain write starts from no marks. Then one click over stale marks, checked
// against the plain join.
bool benchSearch(Database &vtts, SearchFigures &f)
{
    sqlite3 *db = vtts.handle();
    const AssetSearchBuild statement = Taocautracuuts(searchForm());
    const QString select = QStringLiteral("SELECT count(*) FROM (") + statement.found.sql + QStringLiteral(")");
    // NOT INDEXED keeps SQLite from answering out of an index, so the tables themselves are
    // walked.
    const QString scan = QStringLiteral("SELECT (SELECT count(ngayctchuan) FROM chitietNGHM NOT INDEXED) "
                                        "+ (SELECT count(Ghichu) FROM SuachuaTSCD NOT INDEXED) "
                                        "+ (SELECT count(Tenphongbannhan) FROM ChuyengiaoTSCD NOT INDEXED)");
    // Created once, outside the timings, since the plain UPDATE and the final check both read it.
    // A temporary table belongs to its connection, and without IF NOT EXISTS a second benchSearch
    // on the same one would stop here.
    if (!exec(db, kPlainFound))
        return false;
    for (int run = 0; run < 9; ++run) {
        if (!exec(db, "UPDATE tscd SET idcu = 0 WHERE idcu <> 0"))
            return false;
        const std::vector<double> clicks = timed(1, [&] { return click(vtts, &f.found); });
        const std::vector<double> statements =
            timed(1, [&] { return vtts.scalar(select, statement.found.values).isValid(); });
        const std::vector<double> scans = timed(1, [&] { return vtts.scalar(scan).isValid(); });
        // The click has just set its marks; unless they are cleared, the plain UPDATE would start
        // from rows that already hold 1.
        if (!exec(db, "UPDATE tscd SET idcu = 0 WHERE idcu <> 0"))
            return false;
        // BEGIN and COMMIT sit inside the timed part so that this figure carries the cost of a
        // commit, as the click's does.
        const std::vector<double> writes = timed(1, [&] {
            return exec(db, "BEGIN") && exec(db, "UPDATE tscd SET idcu = 1 WHERE id IN (SELECT id FROM temp.plainfound)")
                   && exec(db, "COMMIT");
        });
        if (clicks.empty() || statements.empty() || scans.empty() || writes.empty())
            return false;
        f.clicks.push_back(clicks.front());
        f.statements.push_back(statements.front());
        f.scans.push_back(scans.front());
        f.writes.push_back(writes.front());
    }
    int found = 0;
    // Asset 3 gets a stale mark that must go, asset 5 starts without one and needs it, and asset
    // 15 must end up with its mark still set. The order matters: stale marks, then the click, then
    // the comparison.
    return exec(db, "UPDATE tscd SET idcu = CASE WHEN id % 3 = 0 THEN 1 ELSE 0 END") && click(vtts, &found)
           && marksAsPlain(vtts, found);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    int assets = 20000, lines = 200000;
    const QStringList args = qapp.arguments();
    // Stops one short of the end, so an option given last without a value is ignored and its
    // default stays.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--assets"))
            assets = args.at(i + 1).toInt();
        if (args.at(i) == QLatin1String("--lines"))
            lines = args.at(i + 1).toInt();
    }
    // Declared before the databases, so it is destroyed after them and the folder is removed last.
    QTemporaryDir dir;
    const QString assetsFile = dir.path() + QStringLiteral("/VTTS.MDB");
    const QString workFile = dir.path() + QStringLiteral("/HT.MDB");
    if (!copyTemplate(QStringLiteral("VTTSgoc.mdb"), assetsFile) || !copyTemplate(QStringLiteral("HTgoc.MDB"), workFile)) {
        std::fprintf(stderr, "templates not found in %s\n", qPrintable(templateFolder()));
        return 1;
    }
    Database vtts, work;
    if (!vtts.open(assetsFile) || !work.open(workFile) || !fill(vtts.handle(), assets, lines))
        return 1;

    const std::vector<double> sums = timed(5, [&] {
        return vtts.scalar(QStringLiteral("SELECT sum(giatriconlai) FROM chitietNGHM")).isValid();
    });
    const std::vector<double> counts = timed(5, [&] {
        return vtts.scalar(QStringLiteral("SELECT count(*) FROM chitietNGHM")).isValid();
    });

    int rows = 0;
    const std::vector<double> builds = timed(5, [&] {
        const DepreciationBuild b = Taobanghaomon(vtts, work, QStringLiteral("2016"));
        if (!b.ok)
            std::fprintf(stderr, "%s\n", qPrintable(b.error));
        rows = b.rows;
        return b.ok;
    });

    SearchFigures search;
    if (!benchSearch(vtts, search))
        return 1;
    if (sums.empty() || counts.empty() || builds.empty())
        return 1;

    // The recompute of a saved year's table: 5,000 assets of 12 history lines.
    const QString smallFile = dir.path() + QStringLiteral("/small/VTTS.MDB");
    QDir().mkpath(dir.path() + QStringLiteral("/small"));
    Database small;
    // The small register's build has to come before the save: Ghibanghaomon gets the work file by
    // its path, and up to this point that file was last built from the large register. 60,000 /
    // 5,000 gives the 12 lines per asset.
    if (!copyTemplate(QStringLiteral("VTTSgoc.mdb"), smallFile) || !small.open(smallFile)
        || !fill(small.handle(), 5000, 60000) || !Taobanghaomon(small, work, QStringLiteral("2016")).ok)
        return 1;
    const std::vector<double> groups = timed(5, [&] {
        return small
            .scalar(QStringLiteral("SELECT count(*) FROM (SELECT IDTSCD, count(*), sum(Sohaomontang), sum(Nguyengiatang) "
                                   "FROM chitietNGHM GROUP BY IDTSCD)"))
            .isValid();
    });
    int recomputed = 0;
    const std::vector<double> saves = timed(3, [&] {
        const DepreciationWrite w =
            Ghibanghaomon(small, work.path(), QString(), QStringLiteral("2016"), true, false, [](int, int) {});
        if (!w.ok)
            std::fprintf(stderr, "%s\n", qPrintable(w.error));
        recomputed = w.recomputed;
        return w.ok;
    });
    if (groups.empty() || saves.empty())
        return 1;

    std::printf("%d assets, %d history lines, one repair and one transfer each\n", assets, lines);
    std::printf("SELECT sum(giatriconlai) FROM chitietNGHM   %8.1f ms\n", median(sums));
    std::printf("SELECT count(*) FROM chitietNGHM            %8.1f ms\n", median(counts));
    std::printf("Taobanghaomon 2016, work table written      %8.1f ms   (%d rows)\n", median(builds), rows);
    std::printf("search on history, repairs, transfers       %8.1f ms   (%d assets marked, as the plain join)\n",
                median(search.clicks), search.found);
    std::printf("  of which the search statement alone       %8.1f ms\n", median(search.statements));
    std::printf("  scan of history, repairs, transfers       %8.1f ms\n", median(search.scans));
    std::printf("  the same marks by one plain UPDATE        %8.1f ms   (committed)\n", median(search.writes));
    std::printf("5,000 assets x 12 lines: GROUP BY IDTSCD      %8.1f ms\n", median(groups));
    std::printf("  table of 2016 saved, assets recomputed    %8.1f ms   (%d assets)\n", median(saves), recomputed);
    bool met = reportRatio("save / group by", median(saves) / median(groups), 20);
    // The call stands before "&& met" so that it runs even after an earlier miss; the other way
    // round, the first miss would skip the later ratios.
    met = reportRatio("build / sum", median(builds) / median(sums), 30) && met;
    // The click writes its marks durably, to rows spread over the whole
    // table: it is held to the statement and a plain UPDATE of those rows.
    std::printf("search / count: %.2fx, search / statement alone: %.2fx (no target: the click writes its marks)\n",
                median(search.clicks) / median(counts), median(search.clicks) / median(search.statements));
    met = reportRatio("statement / scan of the three tables", median(search.statements) / median(search.scans), 10) && met;
    // With 20 ms for the statement and 10 ms for the plain UPDATE, the click may take about 45 ms.
    met = reportRatio("search / (statement + plain UPDATE)",
                      median(search.clicks) / (median(search.statements) + median(search.writes)), 1.5)
       && met;
    return met ? 0 : 1;
}
