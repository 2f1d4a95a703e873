/*
 * Drives one ordered-list editor over two tables, khoidonvi and loaict, through its buttons and
 * keys. A fresh copy of the template database is opened before a test, and open shows the window
 * on the table asked for. Checks compare the stored order, the window's mode and boxes, and the
 * recorded messages. One test goes through the menu command instead, where the window is modal and
 * a shared list has to be reloaded after it closes.
 */
#include "FocusSteps.h"
#include "TestFolder.h"
#include "UserKeys.h"

#include "app/MainCommands.h"
#include "catalogs/ui/FrmKhoidonvi.h"
#include "catalogs/ui/WrappingNameBox.h"
#include "catalogs/ui/ListOpeners.h"
#include "common/Dsthamkhao.h"
#include "session/AppState.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

// The ordered-list editor driven through its buttons.
class TestFrmKhoidonvi : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addsAtPositionAndMoves();
    void templateVoucherType();
    void reservedNameOnlyForVoucherTypes_data();
    void reservedNameOnlyForVoucherTypes();
    void badPositionIsRefused();
    void menuItemOpensAndRefreshesTheSharedList();
    void headingsAreTheCaptions();
    void longNameWrapsInTheNameBox();
    void keyboardAfterEachStep_data();
    void keyboardAfterEachStep();

private:
    void open(bool voucherTypes);
    template <class T> T *child(const char *name) { return m_w->findChild<T *>(QLatin1String(name)); }
    void click(const char *name) { QVERIFY(userkeys::pressButton(child<QPushButton>(name))); }
    QString order(const QString &table);
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    // Clears itself when the window is destroyed; the menu test leaves it null, as the command
    // makes its own window.
    QPointer<FrmKhoidonvi> m_w;
};

void TestFrmKhoidonvi::init()
{
    m_folder = std::make_unique<TestFolder>(false);
    // The tests write to this copy, so the template keeps its rows and a test starts from the same
    // list.
    QVERIFY(m_folder->copyTemplate("HTTKgoc.MDB", m_folder->data() + "/HT2026.MDB"));
    QVERIFY(app().DulieuHTTK.open(m_folder->data() + "/HT2026.MDB"));
    m_messages = std::make_unique<MessageRecorder>();
}

void TestFrmKhoidonvi::cleanup()
{
    // The order matters: the window and the shared lists read from the database, so they go before
    // it is closed, and the folder holding the file is let go last.
    delete m_w;
    m_messages.reset();
    ds() = Dsthamkhao();
    app().DulieuHTTK.close();
    m_folder.reset();
}

// Gives the list as 'chutat:matt' entries in order of position, such as 'KM:1 AB:2', so one
// comparison covers both the sequence and the numbers. Callers cut entries at blanks, so the first
// abbreviation must not contain one.
QString TestFrmKhoidonvi::order(const QString &table)
{
    QStringList names;
    QSqlQuery q = app().DulieuHTTK.query("SELECT chutat, matt FROM " + table + " ORDER BY matt");
    while (q.next())
        names << q.value(0).toString() + ":" + q.value(1).toString();
    return names.join(' ');
}

// The window reads the name from a field called khoidonvi. That table has a column of this name,
// while the query on loaict has to supply it through an alias. Position order makes matt the place
// in the list.
void TestFrmKhoidonvi::open(bool voucherTypes)
{
    m_w = new FrmKhoidonvi;
    ListTable t{voucherTypes ? "loaict" : "khoidonvi", voucherTypes ? "loaict" : "khoidonvi", "chutat",
                ListTable::Order::Position};
    m_w->setListName(voucherTypes ? "loại chứng từ" : "khối đơn vị");
    m_w->setLabelText("Lblloaidoituong", voucherTypes ? "Loại chứng từ" : "Khối đơn vị");
    QVERIFY(m_w->openList(app().DulieuHTTK, t, app().DulieuHTTK,
                          voucherTypes ? "select id, chutat, matt, loaict as khoidonvi, cothesua   from loaict "
                                         "order by matt"
                                       : "select * from khoidonvi order by matt"));
    QVERIFY(userkeys::activate(m_w));
}

void TestFrmKhoidonvi::addsAtPositionAndMoves()
{
    open(false);
    const QString before = order("khoidonvi");
    const int n = m_w->rows().recordCount();
    click("cmdAdd");
    QCOMPARE(child<QLabel>("lbltrangthai")->text(), QString("Nạp danh mục khối đơn vị"));
    // A new row is offered the place after the last one: with 5 rows the box shows 6.
    QCOMPARE(child<QLineEdit>("Mmatt")->text(), QString::number(n + 1));
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mkhoidonvi"), "Khối mới"));
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mchutat"), "KM"));
    // Position 1 puts the new row first, and the rows already there have to move down by one.
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mmatt"), "1"));
    click("cmdUpdate");
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
    QCOMPARE(order("khoidonvi").section(' ', 0, 0), QString("KM:1"));
    // The saved row stays current, so the edit that follows applies to it without a new selection.
    QCOMPARE(child<QLineEdit>("Mmatt")->text(), QString("1"));

    // Moved to the end, and an emptied position puts it last as well.
    click("cmdsua");
    // Far past the end, so it is stored as the last place: 99 becomes n + 1. The comparison also
    // shows that the other rows went back to their old numbers.
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mmatt"), "99"));
    click("cmdUpdate");
    QCOMPARE(order("khoidonvi"), before + QString(" KM:%1").arg(n + 1));
    click("cmdDelete");
    // The numbers have no gap after the delete; the list reads as it did before the add.
    QCOMPARE(order("khoidonvi"), before);
    QCOMPARE(m_w->rows().recordCount(), n);
}

void TestFrmKhoidonvi::templateVoucherType()
{
    open(true);
    // K marks a row that came with the template. It cannot be deleted and its name is read-only,
    // but its abbreviation and position may still be changed.
    QCOMPARE(m_w->rows().value("cothesua").toString(), QString("K"));
    QVERIFY(!child<QPushButton>("cmdDelete")->isEnabled());
    QVERIFY(child<QPushButton>("cmdsua")->isEnabled());
    click("cmdsua");
    QVERIFY(child<QLineEdit>("Mkhoidonvi")->isReadOnly());
    QVERIFY(!child<QLineEdit>("Mchutat")->isReadOnly());
    QVERIFY(!child<QLineEdit>("Mmatt")->isReadOnly());
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mchutat"), "TC"));
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mmatt"), "2"));
    click("cmdUpdate");
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
    // Found by its new place, so one query confirms that both the abbreviation and the move were
    // stored.
    QCOMPARE(app().DulieuHTTK.scalar("SELECT chutat FROM loaict WHERE matt = 2").toString(), QString("TC"));
}

void TestFrmKhoidonvi::reservedNameOnlyForVoucherTypes_data()
{
    QTest::addColumn<bool>("voucherTypes");
    QTest::newRow("voucher types refuse it") << true;
    QTest::newRow("unit blocks accept it") << false;
}

void TestFrmKhoidonvi::reservedNameOnlyForVoucherTypes()
{
    QFETCH(bool, voucherTypes);
    open(voucherTypes);
    const QString table = voucherTypes ? "loaict" : "khoidonvi";
    const int n = app().DulieuHTTK.scalar("SELECT count(*) FROM " + table).toInt();
    click("cmdAdd");
    // Written in lower case, so the refusal has to ignore case. The message shows the name in its
    // own spelling.
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mkhoidonvi"), "lập phiếu unc"));
    click("cmdUpdate");
    const int after = app().DulieuHTTK.scalar("SELECT count(*) FROM " + table).toInt();
    if (voucherTypes) {
        QCOMPARE(m_messages->texts, QStringList{"Không được đặt tên phiếu là 'Lập phiếu UNC'."});
        QCOMPARE(after, n);
        // The refused row is still being added, so the user can correct the name.
        QCOMPARE(m_w->mode(), QString("nap"));
    } else {
        QVERIFY(m_messages->texts.isEmpty());
        QCOMPARE(after, n + 1);
    }
}

void TestFrmKhoidonvi::badPositionIsRefused()
{
    open(false);
    const QString before = order("khoidonvi");
    click("cmdAdd");
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mkhoidonvi"), "Khối khác"));
    // Begins with a digit but is not a number, so it must be refused as a whole and not read as 2.
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mmatt"), "2a"));
    click("cmdUpdate");
    QCOMPARE(m_messages->texts.size(), 1);
    QCOMPARE(m_w->mode(), QString("nap"));
    QCOMPARE(child<QLineEdit>("Mkhoidonvi")->text(), QString("Khối khác"));
    // The refusal comes before the rows are shifted: both order and numbers are unchanged.
    QCOMPARE(order("khoidonvi"), before);
}

void TestFrmKhoidonvi::menuItemOpensAndRefreshesTheSharedList()
{
    installCatalogOpeners();
    QVERIFY(hasCommandOpener("mnuloaict"));
    // The shared list builds nguonmoi from the name, so a later value of '- Phiếu khác' can come
    // only from running this query again.
    ds().Dsloaict = Recordset::fromQuery(app().DulieuHTTK, "SELECT '- ' || loaict AS nguonmoi, * FROM loaict ORDER BY matt");
    app().Quyennguoidung = "Q-Ks";
    QString reloaded;
    // Stands in for the code that rebinds the list and records that it was called. It refers to a
    // local variable, so it is taken out again before the test ends.
    setLoaictRebinder([&] { reloaded = "Bangloaict"; });
    app().Dangmonap = true;
    // Queued before runCommand, which blocks while the modal window is open; the timer then fires
    // inside the window's event loop. Pressing cmdclose at the end lets runCommand return.
    QTimer::singleShot(0, [] {
        auto *w = qobject_cast<FrmKhoidonvi *>(QApplication::activeModalWidget());
        QVERIFY(w);
        QCOMPARE(w->findChild<QLineEdit *>("Mkhoidonvi")->maxLength(), 50);
        QVERIFY(userkeys::pressButton(w->findChild<QPushButton *>("cmdAdd")));
        QVERIFY(userkeys::typeInto(w->findChild<QLineEdit *>("Mkhoidonvi"), "Phiếu khác"));
        QVERIFY(userkeys::typeInto(w->findChild<QLineEdit *>("Mmatt"), "2"));
        QVERIFY(userkeys::pressButton(w->findChild<QPushButton *>("cmdUpdate")));
        QVERIFY(userkeys::pressButton(w->findChild<QPushButton *>("cmdclose")));
    });
    QVERIFY(runCommand("mnuloaict"));
    app().Dangmonap = false;
    setLoaictRebinder({});
    QCOMPARE(reloaded, QString("Bangloaict"));
    // The new voucher type was saved at position 2, so it is the second row of the reloaded list,
    // which is sorted by matt.
    ds().Dsloaict.moveFirst();
    ds().Dsloaict.moveNext();
    QCOMPARE(ds().Dsloaict.value("nguonmoi").toString(), QString("- Phiếu khác"));
}

// The grid is headed by the captions the opener gave the list.
void TestFrmKhoidonvi::headingsAreTheCaptions()
{
    open(true);
    auto *grid = m_w->findChild<QTableView *>("DBGrid1");
    QStringList headings;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        headings << grid->model()->headerData(c, Qt::Horizontal).toString();
    // The first heading is the label text set in open; abbreviation and position follow it.
    QCOMPARE(headings, QStringList({"Loại chứng từ", "Chữ tắt", "Thứ tự"}));
}

// The name box is several lines high and a long name wraps over them.
void TestFrmKhoidonvi::longNameWrapsInTheNameBox()
{
    open(false);
    auto *box = qobject_cast<WrappingNameBox *>(m_w->findChild<QLineEdit *>("Mkhoidonvi"));
    QVERIFY(box);
    QVERIFY(box->height() >= 3 * box->fontMetrics().lineSpacing());
    QVERIFY(userkeys::pressButton(m_w->findChild<QPushButton *>("cmdAdd")));
    // The phrase has 46 characters with its final blank. Four times that is 184, cut to 150, which
    // ends on a whole word and not on a blank.
    const QString name = QString("Khối các đơn vị sự nghiệp giáo dục và đào tạo ").repeated(4).left(150);
    QVERIFY(userkeys::typeInto(box, name));
    QCOMPARE(box->text(), name);
    QVERIFY(box->lineCount() > 1);
    // The text must fit in the visible lines, so no part of it is scrolled out of view.
    QVERIFY(box->lineCount() <= box->visibleLines());
}

void TestFrmKhoidonvi::keyboardAfterEachStep_data()
{
    // Each row starts with the keyboard where a newly opened window puts it. The Alt keys are the
    // buttons' own shortcuts, and Tab goes from the name to the abbreviation and then to the
    // position.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selected");
    QTest::newRow("add") << "Alt+N" << "Mkhoidonvi" << "empty";
    QTest::newRow("cancel add") << "Alt+N Alt+H" << "Mkhoidonvi" << "none";
    QTest::newRow("edit") << "Alt+S" << "Mkhoidonvi" << "none";
    QTest::newRow("cancel edit") << "Alt+S Alt+H" << "Mkhoidonvi" << "none";
    QTest::newRow("unchanged save") << "Alt+S Alt+G" << "Mkhoidonvi" << "none";
    QTest::newRow("save without a name") << "Alt+N Alt+G" << "Mkhoidonvi" << "empty";
    QTest::newRow("save") << "Alt+N type:Mới Alt+G" << "Mkhoidonvi" << "none";
    // The first round saves a row with 'zq' so that the second has something to clash with. The
    // refusal goes to the abbreviation box and selects it, ready to be typed over.
    QTest::newRow("abbreviation taken") << "Alt+N type:Mới Tab type:zq Alt+G Alt+N type:Khác Tab type:zq Alt+G"
                                        << "Mchutat" << "all";
    // Deletes a row it has just added, which is still current after the save.
    QTest::newRow("delete") << "Alt+N type:Mới Alt+G Alt+X" << "Mkhoidonvi" << "none";
    QTest::newRow("position box entered") << "Alt+N type:Mới Tab Tab" << "Mmatt" << "all";
    // The position box is entered with its text selected, so 'x' replaces the proposed number.
    QTest::newRow("bad position") << "Alt+N type:Mới Tab Tab type:x Alt+G" << "Mmatt" << "all";
}

void TestFrmKhoidonvi::keyboardAfterEachStep()
{
    QFETCH(QString, steps);
    QFETCH(QString, focus);
    QFETCH(QString, selected);
    open(false);
    QString error;
    QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
    QVERIFY2(focussteps::reached(focus, selected, &error), qPrintable(error));
}

QTEST_MAIN(TestFrmKhoidonvi)
#include "tst_frmkhoidonvi.moc"
