// Renders a 1,000-row list (every name wraps to two lines) through the generic list template to PDF and
// prints the time of each run; then lays out a 100,000-row cash book (running balance, page carry
// lines) and prints its time against one SQLite scan of the rows, the peak memory growth and the
// time to the first preview page, each against its limit (one over it: status 1).
// Usage: bench_report [template] [png-folder]
#include "BenchTargets.h"
#include "platform/db/Database.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportPainter.h"

#include <QSqlQuery>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <QFile>

#include <algorithm>
#include <cstdio>

namespace {

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
qint64 statusKb(const char *key)
{
    // Gives 0 both when the file cannot be opened and when no line starts with the key.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // "VmRSS:" is 6 characters, so mid(7) skips the colon and the tab; the rest is trimmed to a
    // text like "123456 kB", and its first word is the number.
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key) + 1).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Sorts its own copy, so the caller's vector keeps its run order. Five values give index 2, the
// true middle; an even number would give the upper of the two middle values. The vector must hold
// at least one value.
qint64 median(QVector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// 100,000 cash lines in the shape of the book work table (with unused columns).
int cashBook(const QString &folder)
{
    Database db;
    QString extra;
    // Forty pairs, TM01 and ghichu01 to TM40 and ghichu40, add 80 columns that the inserts do not
    // name. The report still fetches them, because its query selects every column.
    for (int i = 1; i <= 40; ++i)
        extra += QStringLiteral(", TM%1 INTEGER DEFAULT 0, ghichu%1 TEXT DEFAULT 'không dùng'").arg(i, 2, 10, QLatin1Char('0'));
    if (!db.open(folder + QStringLiteral("/cash.db"), Database::Mode::Create)
        || !db.execScript(QStringLiteral("CREATE TABLE soquytienmat (id INTEGER PRIMARY KEY, ngayctchuan TEXT, sohieuctno TEXT,"
                                         " sohieuctco TEXT, diengiai TEXT, sotienvndno INTEGER, sotienvndco INTEGER%1);").arg(extra))) {
        std::fprintf(stderr, "cannot make the cash file\n");
        return 1;
    }
    const int rows = 100000;
    {
        Transaction tr(db);
        for (int i = 1; i <= rows; ++i) {
            // Two rows in three are receipts of 150,000,000 and the third is a payment of
            // 250,000,000, so three ids in a row add 50,000,000 to the balance.
            const bool thu = i % 3 != 0;
            // The month is 1 + i * 12 / 100001: row 1 gives 01 and row 100,000 gives 1 + 11 = 12,
            // where dividing by rows alone would give 13. The day stays within 1 to 28, valid in
            // every month. Every tenth row gets a much longer description than the others.
            db.exec(QStringLiteral("INSERT INTO soquytienmat (id, ngayctchuan, sohieuctno, sohieuctco, diengiai, sotienvndno, sotienvndco)"
                                   " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {i, QStringLiteral("2012%1%2").arg(1 + i * 12 / (rows + 1), 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                     thu ? QStringLiteral("PT%1").arg(i) : QString(), thu ? QString() : QStringLiteral("PC%1").arg(i),
                     i % 10 == 0 ? QStringLiteral("Thanh toán tiền điện nước, văn phòng phẩm và công tác phí của văn phòng công đoàn tháng %1").arg(i % 12 + 1)
                                 : QStringLiteral("Thu đoàn phí công đoàn số %1").arg(i),
                     thu ? qint64(150000000) : qint64(0), thu ? qint64(0) : qint64(250000000)});
        }
        tr.commit();
    }
    // The date text is year, month and day with padding, so it sorts by time; id settles the order
    // of rows with the same date, which a running balance needs.
    const QString sql = QStringLiteral("SELECT * FROM soquytienmat ORDER BY ngayctchuan, id");
    QVector<qint64> scan;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        QSqlQuery q = db.query(QStringLiteral("SELECT sum(sotienvndno) FROM soquytienmat"));
        // sum() must read all the rows before its single result row exists, so one next() covers
        // the whole scan.
        q.next();
        scan << t.elapsed();
    }
    ReportControl rc;
    rc.setReportFileName(QCoreApplication::applicationDirPath() + QStringLiteral("/program/report/brmausoquy.rpt"));
    rc.bindQuery(db, sql);
    rc.setFormula(0, QStringLiteral("sodudaukyvnd = 5000000"));
    rc.setFormula(80, QStringLiteral("tendonvi = 'Công đoàn cơ sở'"));
    // Peak memory from here on (writing 5 to clear_refs resets the peak).
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // If this file cannot be opened, VmHWM still includes any earlier peak, such as one from
    // main's PDF runs.
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    // QFile buffers the 5; closing passes it to the kernel before the starting size is read and
    // the first layout begins.
    clear.close();
    const qint64 rssBefore = statusKb("VmRSS:");
    QVector<qint64> layout, firstPage;
    int pages = 0;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        report::PageModel m;
        if (!rc.renderPages(&m)) {
            std::fprintf(stderr, "%s\n", qPrintable(rc.lastError()));
            return 1;
        }
        // The timer keeps running after this reading, so the first-page time below includes the
        // layout.
        layout << t.elapsed();
        // The preview's first page: laid out and drawn at screen size.
        QImage img((m.sizeMm * 96 / 25.4).toSize(), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter painter(&img);
        // 96 / 25.4 turns millimetres into pixels, about 3.78 per mm, and is the same factor that
        // sized the image: a 210 mm page becomes 794 pixels wide.
        report::drawPage(painter, m, 0, QPointF(0, 0), 96 / 25.4);
        painter.end();
        firstPage << t.elapsed();
        pages = m.pageCount();
    }
    const qint64 peak = statusKb("VmHWM:");
    // elapsed() counts whole milliseconds, so a quick scan can read 0; the floor of 1 keeps the
    // ratio below from dividing by zero.
    const qint64 b = std::max<qint64>(1, median(scan));
    const qint64 growth = (peak - rssBefore) / 1024;
    std::printf("cash book, %d rows, %d pages: scan B %lld ms; layout median %lld ms; first preview page %lld ms; "
                "peak memory growth %lld MB\n",
                rows, pages, median(scan), median(layout), median(firstPage), growth);
    bool met = reportRatio("cash book layout / scan", double(median(layout)) / double(b), 10);
    // The report call stands before && met so that it still runs after an earlier limit was
    // missed.
    met = reportLimit("first preview page", double(median(firstPage)), 1000, "ms") && met;
    met = reportLimit("peak memory growth", double(growth), 300, "MB") && met;
    return met ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt chooses its platform plugin while QGuiApplication is constructed, so the variable has to
    // be set before that. A value set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString tpl = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                 : QCoreApplication::applicationDirPath() + QStringLiteral("/program/report/brmaudanhsach.rpt");
    QTemporaryDir dir;
    Database db;
    if (!db.open(dir.path() + QStringLiteral("/bench.db"), Database::Mode::Create)
        || !db.execScript(QStringLiteral("CREATE TABLE ds (stt INTEGER, ma TEXT, ten TEXT, sotien INTEGER);"))) {
        std::fprintf(stderr, "cannot make the data file\n");
        return 1;
    }
    {
        Transaction tr(db);
        for (int i = 1; i <= 1000; ++i)
            db.exec(QStringLiteral("INSERT INTO ds VALUES (?, ?, ?, ?)"),
                    {i, QStringLiteral("DT%1").arg(i, 4, 10, QLatin1Char('0')),
                     QStringLiteral("Công ty trách nhiệm hữu hạn thương mại và dịch vụ Đức Thành, chi nhánh số %1").arg(i), qint64(i) * 1234567});
        tr.commit();
    }
    ReportControl rc;
    rc.setReportFileName(tpl);
    rc.bindQuery(db, QStringLiteral("SELECT * FROM ds ORDER BY stt"));
    rc.setFormula(79, QStringLiteral("tencaptrenTT = 'Liên đoàn Lao động tỉnh'"));
    rc.setFormula(80, QStringLiteral("tendonvi = 'Công đoàn cơ sở'"));
    const QString pdf = dir.path() + QStringLiteral("/bench.pdf");
    QVector<qint64> times;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer t;
        t.start();
        if (!rc.renderPdf(pdf)) {
            std::fprintf(stderr, "%s\n", qPrintable(rc.lastError()));
            return 1;
        }
        times << t.elapsed();
    }
    std::sort(times.begin(), times.end());
    std::printf("1000 rows, %d pages to PDF: median %lld ms, best %lld ms, worst %lld ms\n",
                rc.lastPages().pageCount(), times[times.size() / 2], times.first(), times.last());
    // Pushes the list figures out before the long cash-book run, which matters when the output
    // goes to a pipe and is buffered in blocks.
    std::fflush(stdout);
    if (argc > 2) {
        const report::PageModel &m = rc.lastPages();
        for (int p = 0; p < std::min(2, m.pageCount()); ++p) {
            QImage img((m.sizeMm * 150 / 25.4).toSize(), QImage::Format_RGB32);
            img.setDotsPerMeterX(int(150 / 0.0254));
            img.setDotsPerMeterY(int(150 / 0.0254));
            img.fill(Qt::white);
            QPainter painter(&img);
            report::drawPage(painter, m, p, QPointF(0, 0), 150 / 25.4);
            painter.end();
            // QImage::save does not create folders, so the one given must exist. The files are
            // numbered from 1.
            img.save(QStringLiteral("%1/page%2.png").arg(QString::fromLocal8Bit(argv[2])).arg(p + 1));
        }
    }
    // The exit status comes from the cash book's limits; the PDF times above are only printed.
    return cashBook(dir.path());
}
