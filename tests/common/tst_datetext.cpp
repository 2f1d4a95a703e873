/*
 * Checks the conversions between typed dates, shown dates (dd/MM/yyyy) and sortable keys
 * (yyyyMMdd). Most cases are tables of input and expected text, where an empty result means that
 * the input was refused. Ktrangay adds the rules of an entry field: it completes a date from the
 * fiscal year in app().Niendo, compares it with a limit and shows a message on refusal.
 * Ngaydaucuoiky turns a period name and a year into first and last days. The month names in app()
 * are loaded once, before the first test.
 */
#include "TestFolder.h"

#include "common/DateText.h"
#include "session/AppState.h"

#include <QScopeGuard>
#include <QtTest>

class TestDateText : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void ngayhople_data();
    void ngayhople();
    void twoDigitYearWindow();
    void chuanhoangay_data();
    void chuanhoangay();
    void monthNames();
    void ktrangay_data();
    void ktrangay();
    void ngaydaucuoiky_data();
    void ngaydaucuoiky();
};

void TestDateText::initTestCase()
{
    // Ngaythangchu needs these names; without them monthNames() would find Tenthang unfilled.
    loadMonthNames();
}

void TestDateText::ngayhople_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    // Day and month are padded to two digits, and the year 05 is widened to 2005.
    QTest::newRow("short parts, two-digit year") << "1/2/05" << "01/02/2005";
    QTest::newRow("dashes and blanks") << " 3 - 12 - 2024 " << "03/12/2024";
    QTest::newRow("dots") << "31.1.2024" << "31/01/2024";
    QTest::newRow("leap day") << "29/02/2024" << "29/02/2024";
    // A day that the month lacks is refused, not rolled over to 1 March.
    QTest::newRow("29 Feb of a common year") << "29/02/2023" << "";
    QTest::newRow("day 00") << "00/01/2024" << "";
    QTest::newRow("31 April") << "31/4/2024" << "";
    QTest::newRow("month 13") << "01/13/2024" << "";
    // A year has two or four characters; 024 here and 5 in the next row are refused rather than
    // padded.
    QTest::newRow("three-character year") << "01/02/024" << "";
    QTest::newRow("one-character year") << "01/02/5" << "";
    QTest::newRow("no separators") << "01022024" << "";
    QTest::newRow("too short") << "1/2" << "";
    QTest::newRow("letters") << "ab/cd/efgh" << "";
    // Day and month come from the first two parts and the year from the last, so the 07 between
    // them is dropped.
    QTest::newRow("more separators: month between the first two") << "05/06/07/2024" << "05/06/2024";
}

void TestDateText::ngayhople()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(Ngayhople(text), result);
}

void TestDateText::twoDigitYearWindow()
{
    // Two-digit years are read in a window that ends 20 years ahead of today. If this year were
    // 2030, 50 would give 2050, while 51 would fall back a century to 1951, which is y - 79.
    // Working from the current year keeps the test valid as time passes.
    const int y = QDate::currentDate().year();
    // Pads to two digits, since a year such as 2105 would otherwise give 5, and a one-character
    // year is refused.
    const auto twoDigits = [](int year) { return QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0')); };
    QCOMPARE(Ngayhople("01/01/" + twoDigits(y + 20)), QStringLiteral("01/01/%1").arg(y + 20));
    QCOMPARE(Ngayhople("01/01/" + twoDigits(y + 21)), QStringLiteral("01/01/%1").arg(y - 79));
    QCOMPARE(Ngayhople("01/01/" + twoDigits(y)), QStringLiteral("01/01/%1").arg(y));
}

void TestDateText::chuanhoangay_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::newRow("dashes, short parts") << "1-2-2024" << "20240201";
    QTest::newRow("shown date") << "31/12/2023" << "20231231";
    // Eight digits without separators are taken as a finished key, whereas Ngayhople refuses such
    // text.
    QTest::newRow("sortable passes") << "20240201" << "20240201";
    QTest::newRow("two-digit year") << "5/6/05" << "20050605";
    QTest::newRow("too short") << "1/2" << "";
}

void TestDateText::chuanhoangay()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(Chuanhoangay(text), result);
}

void TestDateText::monthNames()
{
    // The names are indexed by month number, 1 to 12.
    QCOMPARE(app().Tenthang[1], QStringLiteral("Jan"));
    QCOMPARE(app().Tenthang[12], QStringLiteral("Dec"));
    QCOMPARE(Ngaythangchu(QStringLiteral("05/03/2024")), QStringLiteral("05/Mar/2024"));
    // Month 13 gives empty text instead of an index past December.
    QCOMPARE(Ngaythangchu(QStringLiteral("05/13/2024")), QString());
    QCOMPARE(Ngaythangso(QDate(2024, 2, 29)), QStringLiteral("29/02/2024"));
    QCOMPARE(Ngaythangso(QDate(2023, 12, 1)), QStringLiteral("01/12/2023"));
    QCOMPARE(Ngaythangso(QDate()), QString());

    // The machine's locale plays no part.
    const auto restore = qScopeGuard([saved = QLocale()] { QLocale::setDefault(saved); });
    // The guard above restores the saved locale even when a comparison below returns early, so
    // later tests do not run under this one.
    QLocale::setDefault(QLocale(QLocale::Vietnamese, QLocale::Vietnam));
    QCOMPARE(Ngaythangso(QDate(2024, 7, 9)), QStringLiteral("09/07/2024"));
    QCOMPARE(Ngayhople(QStringLiteral("9/7/2024")), QStringLiteral("09/07/2024"));
}

void TestDateText::ktrangay_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("relation");
    QTest::addColumn<QString>("limit");
    // With -1 the date is moved into the fiscal year, with 0 a full year that was typed is kept.
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("message");   // "" = none
    const QString again = QStringLiteral("Cần nhập lại ngày tháng năm cho đúng!");
    QTest::newRow("empty") << "  " << "" << "" << 0 << "" << "";
    // Without a year, the fiscal year 2023 set in ktrangay() is added.
    QTest::newRow("day and month completed") << "15/3" << "" << "" << 0 << "15/03/2023" << "";
    QTest::newRow("other year kept") << "15/03/2024" << "" << "" << 0 << "15/03/2024" << "";
    QTest::newRow("moved into fiscal year") << "10/05/2024" << "" << "" << -1 << "10/05/2023" << "";
    // Moving 29/02/2024 into 2023 gives a day that does not exist, so the date is refused instead
    // of shifted.
    QTest::newRow("moved leap day refused") << "29/02/2024" << "" << "" << -1 << "" << again;
    QTest::newRow("no date") << "abcd" << "" << "" << 0 << "" << again;
    // The relation names the side that is refused: with sau, 20/03 lies after the limit 15/03 and
    // fails. The message states the opposite, the dates that are allowed.
    QTest::newRow("after limit") << "20/03/2023" << "sau" << "15/03/2023" << 0 << ""
                                 << "Phải chọn thời gian chứng từ bằng hoặc trước ngày 15/03/2023";
    QTest::newRow("before limit") << "10/03/2023" << "truoc" << "15/03/2023" << 0 << ""
                                  << "Phải chọn thời gian chứng từ bằng hoặc sau ngày 15/03/2023";
    // The limit day itself is accepted.
    QTest::newRow("equal passes") << "15/03/2023" << "sau" << "15/03/2023" << 0 << "15/03/2023" << "";
    // A blank limit switches the comparison off, even though a relation is given.
    QTest::newRow("blank limit") << "15/03/2023" << "truoc" << " " << 0 << "15/03/2023" << "";
}

void TestDateText::ktrangay()
{
    QFETCH(QString, typed);
    QFETCH(QString, relation);
    QFETCH(QString, limit);
    QFETCH(int, flag);
    QFETCH(QString, result);
    QFETCH(QString, message);
    app().Niendo = QStringLiteral("2023");
    // Has to exist before the call, so that the message is collected in its list.
    MessageRecorder messages;
    QString date = typed;
    QCOMPARE(Ktrangay(date, relation, limit, QStringLiteral("chứng từ"), flag), result);
    QCOMPARE(messages.texts, message.isEmpty() ? QStringList() : QStringList{message});
    // An accepted date is also written back to the variable in its completed form, so 15/3 becomes
    // 15/03/2023 there too. When a limit refuses the date, the variable is not checked.
    if (!result.isEmpty())
        QCOMPARE(date, result);
    else if (message == QStringLiteral("Cần nhập lại ngày tháng năm cho đúng!"))
        QCOMPARE(date, typed);   // a refused text stays as typed
}

void TestDateText::ngaydaucuoiky_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QStringList>("expected");   // Ketqua3..Ketqua6
    QTest::newRow("Feb leap") << "Tháng 2" << "2024" << QStringList{"20240201", "20240229", "01/02/2024", "29/02/2024"};
    QTest::newRow("Feb common") << "Tháng 2" << "2023" << QStringList{"20230201", "20230228", "01/02/2023", "28/02/2023"};
    // Without a year the keys shrink to month and day, and February runs to the 29th so that a
    // leap day is not cut off.
    QTest::newRow("Feb no year") << "Tháng 2" << "" << QStringList{"0201", "0229", "01/02", "29/02"};
    QTest::newRow("second quarter") << "Quý II" << "2024" << QStringList{"20240401", "20240630", "01/04/2024", "30/06/2024"};
    // Period names match in any letter case, accented capitals included.
    QTest::newRow("case ignored") << "CẢ NĂM" << "2024" << QStringList{"20240101", "20241231", "01/01/2024", "31/12/2024"};
    QTest::newRow("nine months") << "9 tháng đầu năm" << "2022" << QStringList{"20220101", "20220930", "01/01/2022", "30/09/2022"};
    QTest::newRow("second half") << "6 tháng cuối năm" << "2022" << QStringList{"20220701", "20221231", "01/07/2022", "31/12/2022"};
    QTest::newRow("December") << "Tháng 12" << "2022" << QStringList{"20221201", "20221231", "01/12/2022", "31/12/2022"};
    // An unknown period leaves all four texts empty.
    QTest::newRow("unknown") << "Tháng 13" << "2022" << QStringList{"", "", "", ""};
}

void TestDateText::ngaydaucuoiky()
{
    QFETCH(QString, period);
    QFETCH(QString, year);
    QFETCH(QStringList, expected);
    const PeriodDates d = Ngaydaucuoiky(period, year);
    // The order must follow the expected lists: first the two keys, then the two shown dates.
    QCOMPARE(QStringList({d.firstKey, d.lastKey, d.firstDay, d.lastDay}), expected);
}

QTEST_GUILESS_MAIN(TestDateText)
#include "tst_datetext.moc"
