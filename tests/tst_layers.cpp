#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

// Includes run one way: platform <- session <- common <- app <- the
// subsystem folders <- main (the main window, which opens them all) <-
// program.cpp. Among the subsystems, the ledger computations serve the
// books, which serve the work subsystems; the fixed assets and the search
// read the voucher rules on top of them.
// A subsystem includes no window (ui/) of another one, except where the
// program has one work window open another.
class TestLayers : public QObject {
    Q_OBJECT

    static int rank(const QString &folder)
    {
        static const QHash<QString, int> ranks = {
            {"platform", 0}, {"session", 1}, {"common", 2}, {"app", 3}, {"ledger", 4}, {"books", 5},
            {"catalogs", 6}, {"vouchers", 6}, {"balances", 6}, {"budget", 6}, {"maintenance", 6},
            {"assets", 7},   {"search", 7},   {"main", 8},
        };
        return ranks.value(folder, 9);
    }

    static bool subsystem(const QString &folder)
    {
        const int r = rank(folder);
        return r >= 4 && r <= 7;
    }

    // The windows one work window opens or shows inside another.
    static bool windowLink(const QString &folder, const QString &header)
    {
        static const QList<QPair<QString, QString>> links = {
            {"*", "vouchers/ui/NapNavigator.h"},        // the record navigator the work windows share
            {"search", "vouchers/ui/"},                 // the search and its results open voucher entry
            {"vouchers", "balances/ui/FrmVattu.h"},     // voucher entry picks a stock item
            {"balances", "assets/ui/FrmTSCD.h"},        // the asset check lists the assets it found
        };
        for (const auto &[from, to] : links)
            if ((from == QLatin1String("*") || from == folder) && header.startsWith(to))
                return true;
        return false;
    }

private slots:
    void noIncludeRunsUpward()
    {
        const QString src = QStringLiteral(DUMARET_SOURCE_DIR "/src");
        static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"(([^/\"]+)/[^\"]*)\""),
                                                QRegularExpression::MultilineOption);
        QStringList upward;
        int files = 0;
        QDirIterator it(src, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = path.mid(src.size() + 1);
            if (!relative.contains(QLatin1Char('/')))
                continue;   // the entry point may include anything
            const QString folder = relative.section(QLatin1Char('/'), 0, 0);
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            ++files;
            auto matches = include.globalMatch(QString::fromUtf8(f.readAll()));
            while (matches.hasNext()) {
                const QRegularExpressionMatch m = matches.next();
                const QString header = m.captured(1), target = m.captured(2);
                if (target == folder || windowLink(folder, header))
                    continue;
                const bool otherWindow = subsystem(folder) && subsystem(target) && header.contains(QLatin1String("/ui/"));
                if (rank(target) >= rank(folder) || otherWindow)
                    upward << relative + " -> " + header;
            }
        }
        QVERIFY(files > 0);
        QVERIFY2(upward.isEmpty(), qPrintable(upward.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
