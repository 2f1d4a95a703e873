#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

// Includes run one way: platform <- session <- common <- app <- the
// subsystem folders <- main (the main window, which opens them all) <-
// program.cpp. A subsystem does not include main/.
class TestLayers : public QObject {
    Q_OBJECT

    static int rank(const QString &folder)
    {
        static const QHash<QString, int> ranks = {
            {"platform", 0}, {"session", 1}, {"common", 2}, {"app", 3}, {"main", 5},
        };
        return ranks.value(folder, 4);   // the subsystem folders
    }

private slots:
    void noIncludeRunsUpward()
    {
        const QString src = QStringLiteral(DUMARET_SOURCE_DIR "/src");
        static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^/\"]+)/"),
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
                const QString target = matches.next().captured(1);
                if (rank(target) > rank(folder))
                    upward << relative + " -> " + target;
            }
        }
        QVERIFY(files > 0);
        QVERIFY2(upward.isEmpty(), qPrintable(upward.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
