/*
 * Loads report templates from the source tree with ReportTemplate::load and checks what the parsed
 * result holds. Both tests are table-driven: one takes its rows from the folder itself, so a new
 * .rpt file is covered without a change here, the other from a table written by hand, which has to
 * be kept in step with the code that sets the formulas. Each row loads its own ReportTemplate, so
 * nothing carries over between rows and one bad template does not hide the next.
 */
#include "platform/report/ReportTemplate.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QtTest>

// Every template of the report folder parses, names only installed fonts,
// and declares every formula its callers set.
class TestReportTemplates : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name plus _data: that one fills the table,
    // then the test runs once per row. Rename both together, or the test loses its rows.
    void everyTemplateParses_data();
    void everyTemplateParses();
    void callersFormulasDeclared_data();
    void callersFormulasDeclared();
};

static QString reportDir()
{
    // DUMARET_SOURCE_DIR has to be a string literal set by the build, as it is joined to "/report"
    // by the preprocessor's rules for adjacent literals.
    return QStringLiteral(DUMARET_SOURCE_DIR "/report");
}

void TestReportTemplates::everyTemplateParses_data()
{
    QTest::addColumn<QString>("path");
    const QFileInfoList files = QDir(reportDir()).entryInfoList({QStringLiteral("*.rpt")}, QDir::Files, QDir::Name);
    // QDir gives an empty list for a folder that does not exist, so a wrong path fails here rather
    // than passing for a folder without faults.
    QVERIFY(!files.isEmpty());
    for (const QFileInfo &f : files)
        QTest::newRow(qPrintable(f.fileName())) << f.filePath();
}

void TestReportTemplates::everyTemplateParses()
{
    QFETCH(QString, path);
    report::ReportTemplate t;
    QString error;
    QVERIFY2(report::ReportTemplate::load(path, &t, &error), qPrintable(error));
    // Lines break the same on every machine only with the fonts tools/deps.sh installs.
    const QStringList installed = QFontDatabase::families();
    // Case is ignored, so a template naming "ARIAL" accepts an installed "Arial". QVERIFY2 returns
    // at the first font not found: a template with two such fonts reports one per run.
    for (const report::FontSpec &f : std::as_const(t.fonts))
        QVERIFY2(installed.contains(f.family, Qt::CaseInsensitive), qPrintable(f.family));
}

// The formulas each caller sets, by template. A row per template a window or
// a book runs; the book printing sets the unit and signer formulas for all
// books, listed with each of them.
void TestReportTemplates::callersFormulasDeclared_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("formulas");
    const QStringList unit = {QStringLiteral("tencaptrenTT"), QStringLiteral("tendonvi")};
    const QStringList signers = {QStringLiteral("nguoighiso"), QStringLiteral("phutrachketoan"), QStringLiteral("Thutruong"),
                                 QStringLiteral("chucdanhphutrachketoan")};
    // The lists are joined by +, so this row checks four names: the two of unit, then tieude and
    // tieudethoigian.
    QTest::newRow("generic list") << "brmaudanhsach.rpt" << unit + QStringList{"tieude", "tieudethoigian"};
    QTest::newRow("cash book pattern") << "brmausoquy.rpt" << unit + signers + QStringList{"tieudethoigian", "sodudaukyvnd"};
    QTest::newRow("budget form pattern") << "brmaubieu.rpt" << unit + QStringList{"tieudethoigian"};
    // An empty list still makes the row useful: the template has to exist under this name and
    // load.
    QTest::newRow("parties") << "brdoituong.rpt" << QStringList{};
    QTest::newRow("units") << "brphongban.rpt" << QStringList{};
    QTest::newRow("budget index") << "brmlns.rpt" << QStringList{"ftieude"};
    QTest::newRow("budget type pairs") << "brmlloaikhoan.rpt" << QStringList{"ftieude"};
    QTest::newRow("accounts, materials") << "brtaikhoan.rpt" << QStringList{"ftieude", "ftentaikhoan", "fmataikhoan", "fsonhom", "fchutat", "fdonvitinh"};
    QTest::newRow("asset categories") << "brtaikhoan4.rpt" << QStringList{"ftieude", "ftentaikhoan", "fmataikhoan", "fsonhom", "fchutat", "fdonvitinh"};
    // Nine names: two of unit, four of signers and three of its own. The foreign currency books
    // add sodudaukynt for ten.
    const QStringList cash = unit + signers + QStringList{"sodudaukyvnd", "tieudethoigian", "tieudedong3"};
    QTest::newRow("cash book VND") << "brsoquytienmatvnd.rpt" << cash;
    QTest::newRow("cash book foreign") << "brsoquytienmatnt.rpt" << cash + QStringList{"sodudaukynt"};
    QTest::newRow("bank book VND") << "brsotienguivnd.rpt" << cash;
    QTest::newRow("bank book foreign") << "brsotienguint.rpt" << cash + QStringList{"sodudaukynt"};
    QTest::newRow("social fund") << "brsoquyxahoituthien.rpt" << cash;
    QTest::newRow("social fund, one run") << "brsoquyxahoituthien2.rpt" << cash;
    // The card's names carry an f prefix, ftencaptrenTT where unit has tencaptrenTT, so the shared
    // lists cannot be reused here.
    QStringList card;
    for (const char *f : {"ftencaptrenTT", "ftendonvi", "ftenphongban", "ftenbophan", "floaits", "fsohieuts", "ftents1",
                          "ftents2", "ftents3", "fphukien1", "fphukien2", "fphukien3", "fxuatxu", "fnamsudung",
                          "fbaohanh1", "fbaohanh2", "fbaohanh3", "fnguyengia", "fhaomondauso", "fhaomonluyke",
                          "fgiatriconlai", "ftylehaomon", "fsoluong", "fsoluonggiam", "fgiatrigiam"})
        card << QLatin1String(f);
    QTest::newRow("asset card") << "brphieutscd0.rpt" << card;
    QTest::newRow("asset repairs") << "brphieutscd2.rpt" << QStringList{};
    QTest::newRow("asset transfers") << "brphieutscd3.rpt" << QStringList{};
    // Spelled out because this template is checked for just two of the four signers, and for
    // ftencdcaptren and ftendonvi in place of unit.
    QTest::newRow("depreciation table") << "brhaomontscd.rpt"
                                        << QStringList{"ftencdcaptren", "ftendonvi", "nguoighiso", "phutrachketoan"};
    const QStringList years = unit + signers + QStringList{"fnam1", "fnam2", "fnam3", "fnam4"};
    QTest::newRow("asset register 1") << "brsotscd2.rpt" << years;
    QTest::newRow("asset register 2") << "brsotscd3.rpt" << years;
    QTest::newRow("depreciation at place of use") << "brtheodoihaomon.rpt" << years;
    QTest::newRow("place of use") << "brsotsdungcu.rpt" << unit + signers + QStringList{"tieudethoigian"};
    QTest::newRow("office assets") << "brsotscoquan.rpt" << unit + signers + QStringList{"tieudethoigian"};
    QTest::newRow("office assets, one list") << "brsotscoquan2.rpt" << unit + signers + QStringList{"tieudethoigian"};
    QTest::newRow("asset cost") << "brtheodoinguyengia.rpt" << unit + signers + QStringList{"fnam1"};
    QTest::newRow("durable tools") << "brtheodoidungcu.rpt" << unit + signers + QStringList{"fnam1"};
    QTest::newRow("asset inventory") << "brbienbankiemketscd.rpt" << unit;
    QTest::newRow("durable tool inventory") << "brbienbankiemkedclb.rpt" << unit;
}

void TestReportTemplates::callersFormulasDeclared()
{
    QFETCH(QString, name);
    QFETCH(QStringList, formulas);
    report::ReportTemplate t;
    QString error;
    QVERIFY2(report::ReportTemplate::load(reportDir() + QLatin1Char('/') + name, &t, &error), qPrintable(error));
    // The check runs one way: each listed formula must be defined, while a formula the template
    // defines beyond the list goes unnoticed. The message is the first name not found.
    for (const QString &f : formulas)
        QVERIFY2(t.definesFormula(f), qPrintable(f));
}

// QFontDatabase needs a QGuiApplication, which QTEST_MAIN creates in a GUI build;
// QTEST_GUILESS_MAIN would make just a QCoreApplication.
QTEST_MAIN(TestReportTemplates)
#include "tst_reporttemplates.moc"
