// Renders a 1,000-row list (every name wraps to two lines) through the generic list template to PDF and
// prints the time of each run. Usage: bench_report [template] [png-folder]
#include "platform/db/Database.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportPainter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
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
            img.save(QStringLiteral("%1/page%2.png").arg(QString::fromLocal8Bit(argv[2])).arg(p + 1));
        }
    }
    return 0;
}
