// Times one cell change of the voucher-line grid (cell rules, line write,
// voucher total) on files with many stock-summary rows and asset cards,
// beside the count of the stock in hand that the change should not exceed
// by much.
//
//   bench_voucher [--stock N] [--cards N]     (default 5,000 and 10,000)

#include "BenchTemplates.h"
#include "session/AppState.h"
#include "vouchers/AmountCells.h"
#include "vouchers/CellRules.h"
#include "vouchers/GridRules.h"
#include "vouchers/LineCatalogs.h"
#include "vouchers/WorkLines.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Copies the template into dir under the given name and opens the copy, so the rows added later do
// not go into the template. The open is tried only when the copy succeeded.
bool openCopy(Database &db, const QString &dir, const char *templ, const char *name)
{
    const QString file = dir + QLatin1Char('/') + QLatin1String(name);
    return copyTemplate(QLatin1String(templ), file) && db.open(file);
}

// Returns the number after the flag, or the fallback when the flag is absent or stands last. Index
// 0 is the program name, hence at > 0. A word that is no number gives 0, not the fallback.
int argument(const QStringList &args, const char *name, int fallback)
{
    const int at = int(args.indexOf(QLatin1String(name)));
    return at > 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    const int stock = argument(qapp.arguments(), "--stock", 5000);
    const int cards = argument(qapp.arguments(), "--cards", 10000);
    QTemporaryDir dir;
    AppState &s = app();
    if (!openCopy(s.DulieuTCCD, dir.path(), "TCCDgoc.MDB", "TCCD2026.MDB")
        || !openCopy(s.DulieuVTTS, dir.path(), "VTTSgoc.mdb", "VTTS.MDB")
        || !openCopy(s.DulieuHTTK, dir.path(), "HTTKgoc.MDB", "HT2026.MDB")
        || !openCopy(s.DulieuHT, dir.path(), "HTgoc.MDB", "HT.MDB")) {
        std::fprintf(stderr, "templates not found in %s\n", qPrintable(templateFolder()));
        return 1;
    }
    s.DulieuTCCD.begin();
    // The quantities run 0, 1000, 2000 in turn, so 3,333 of the default 5,000 rows pass the
    // soluongton > 0 count that is timed at the end.
    for (int i = 0; i < stock; ++i)
        s.DulieuTCCD.exec(QStringLiteral("INSERT INTO tonghopvattuHH (masovtts, tenvtts, soluongton) VALUES (?, ?, ?)"),
                          {QStringLiteral("VT%1").arg(i), QStringLiteral("Vật tư %1").arg(i), (i % 3) * 1000});
    s.DulieuTCCD.commit();
    s.DulieuVTTS.begin();
    for (int i = 0; i < cards; ++i) {
        s.DulieuVTTS.exec(QStringLiteral("INSERT INTO TSCD (sohieuts, tents, soluong) VALUES (?, ?, ?)"),
                          {QStringLiteral("1-%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Tài sản %1").arg(i),
                           (i % 2) * 1000});
        // The link value i + 1 fits the card just inserted when ids are given from 1 in insertion
        // order.
        s.DulieuVTTS.exec(QStringLiteral("INSERT INTO chitietNGHM (IDTSCD, nam, LoaichitietNGHM) VALUES (?, '2025', "
                                         "'haomonnam2025')"),
                          {i + 1});
    }
    s.DulieuVTTS.commit();

    LineCatalogs look;
    CellContext ctx;
    ctx.loaict = QStringLiteral("Phiếu xuất");
    ctx.Niendo = QStringLiteral("2026");
    // The rounds below use the codes VT4001 to VT4003 and 1-09995 to 1-09999, which are in the
    // tables only with at least 4,004 stock rows and 10,000 cards.
    VoucherLine material;
    material.cell(LineColumn::TKno) = QStringLiteral("6612");
    material.cell(LineColumn::TKco) = QStringLiteral("1521");
    material.cell(LineColumn::TenVTTS) = QStringLiteral("Vật tư 4001");
    VoucherLine asset;
    asset.cell(LineColumn::TKno) = QStringLiteral("214");
    asset.cell(LineColumn::TKco) = QStringLiteral("2111");
    asset.cell(LineColumn::LoaibuttoanTS) = QStringLiteral("Ghi giảm GT còn lại");
    asset.cell(LineColumn::TenVTTS) = QStringLiteral("Tài sản 9999");

    // One change: the rules, the completion, the line written and the total.
    const auto change = [&](VoucherLine &l, LineColumn c, const QString &text) {
        // The order matters: the text goes into the cell first so that the rules judge the new
        // value, and the line is written before the total is taken so that the total can include
        // it. l is a reference, so each round starts from the line as the last one left it.
        l.cell(c) = text;
        Kiemtraoluoi(l, int(c), ctx, look);
        completeLine(l, int(c), false);
        writeWorkLine(s.DulieuHT, l);
        return workTotal(s.DulieuHT);
    };
    const int rounds = 200;
    change(material, LineColumn::MasoVTTS, QStringLiteral("VT4001"));   // warm
    QElapsedTimer t;
    t.start();
    // Consecutive rounds bring different codes: VT4001 with a quantity of 2000, VT4002 with 0 and
    // VT4003 with 1000.
    for (int i = 0; i < rounds; ++i)
        change(material, LineColumn::MasoVTTS, QStringLiteral("VT%1").arg(4001 + i % 3));
    const double materialMs = ms(t) / rounds;
    t.restart();
    for (int i = 0; i < rounds; ++i)
        change(asset, LineColumn::MasoVTTS, QStringLiteral("1-%1").arg(9999 - i % 5, 5, 10, QLatin1Char('0')));
    const double assetMs = ms(t) / rounds;
    t.restart();
    // The text is a product, from "1.000*1" up to "1.000*200", so the cell gets an expression and
    // a different one in each round.
    for (int i = 0; i < rounds; ++i)
        change(material, LineColumn::SotienVND, QStringLiteral("1.000*%1").arg(i + 1));
    const double amountMs = ms(t) / rounds;
    // The rules alone: the look-ups a code change makes.
    t.restart();
    // The same codes as in the full changes, but nothing is completed, written or totalled here;
    // the gap between two matching figures is the cost of those steps.
    for (int i = 0; i < rounds; ++i) {
        material.cell(LineColumn::MasoVTTS) = QStringLiteral("VT%1").arg(4001 + i % 3);
        Kiemtraoluoi(material, int(LineColumn::MasoVTTS), ctx, look);
    }
    const double materialRulesMs = ms(t) / rounds;
    t.restart();
    for (int i = 0; i < rounds; ++i) {
        asset.cell(LineColumn::MasoVTTS) = QStringLiteral("1-%1").arg(9999 - i % 5, 5, 10, QLatin1Char('0'));
        Kiemtraoluoi(asset, int(LineColumn::MasoVTTS), ctx, look);
    }
    const double assetRulesMs = ms(t) / rounds;
    t.restart();
    for (int i = 0; i < rounds; ++i)
        s.DulieuTCCD.scalar(QStringLiteral("SELECT count(*) FROM tonghopvattuHH WHERE soluongton > 0"));
    const double countMs = ms(t) / rounds;

    std::printf("%d stock-summary rows, %d asset cards\n", stock, cards);
    std::printf("cell change, material code (issue)   %7.3f ms\n", materialMs);
    std::printf("cell change, asset code (write-off)  %7.3f ms\n", assetMs);
    std::printf("cell change, amount                  %7.3f ms\n", amountMs);
    std::printf("  of which the rules, material code  %7.3f ms\n", materialRulesMs);
    std::printf("  of which the rules, asset code     %7.3f ms\n", assetRulesMs);
    std::printf("count of the stock in hand           %7.3f ms\n", countMs);
    // These connections belong to app(); closed here, they no longer hold files in dir when it
    // deletes its folder.
    for (Database *db : {&s.DulieuTCCD, &s.DulieuVTTS, &s.DulieuHTTK, &s.DulieuHT})
        db->close();
    return 0;
}
