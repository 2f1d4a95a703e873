/*
 * Drives the two-column list editor over the nguonkp and chutat tables, with buttons, keys and
 * typed text. Two copies of the template are opened, an active and a local database, because the
 * chutat list lies in the local one while the update counter is kept in the active one. The
 * counter starts at 3, so a test can tell accepted writes from refused ones. The abbreviation test
 * goes through the menu function and then uses the new entry in a text.
 */
#include "FocusSteps.h"
#include "TestFolder.h"
#include "UserKeys.h"

#include "catalogs/ui/FrmLoaidoituong.h"
#include "catalogs/ui/WrappingNameBox.h"
#include "catalogs/ui/ListOpeners.h"
#include "common/Dsthamkhao.h"
#include "common/Thaychutat.h"
#include "session/AppState.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

// The two-column list editor driven through its buttons.
class TestFrmLoaidoituong : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addsEditsAndDeletes();
    void duplicateAbbreviationKeepsTypedValues();
    void templateRowIsLocked();
    void refusedWriteKeepsTypedValues();
    void emptyNameAndKeys();
    void abbreviationExpandsAfterTheMenuEditorCloses();
    void longNameWrapsInTheNameBox();
    void keyboardAfterEachStep_data();
    void keyboardAfterEachStep();

private:
    void open(const ListTable &table, Database &db, const QString &sql);
    template <class T> T *child(const char *name) { return m_w->findChild<T *>(QLatin1String(name)); }
    void click(const char *name) { QVERIFY(userkeys::pressButton(child<QPushButton>(name))); }
    // The text beside the row buttons, current row and row count, such as '1/5', or '0/0' for an
    // empty list.
    QString caption() { return child<QWidget>("Data1")->findChild<QLabel *>()->text(); }
    // Read from the active database, whichever one the list itself is in.
    int stamp() { return app().DulieuHTTK.scalar("SELECT solanupdate FROM thongtinchung").toInt(); }
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    QPointer<FrmLoaidoituong> m_w;
};

void TestFrmLoaidoituong::init()
{
    m_folder = std::make_unique<TestFolder>(false);
    const QString active = m_folder->data() + "/HT2026.MDB", local = m_folder->data() + "/HTlocal.MDB";
    QVERIFY(m_folder->copyTemplate("HTTKgoc.MDB", active));
    QVERIFY(m_folder->copyTemplate("HTTKgoc.MDB", local));
    QVERIFY(app().DulieuHTTK.open(active));
    QVERIFY(app().DulieuHTTKlocal.open(local));
    // A known start value: the counter checks below expect 4, 5 and 6 after successive writes and
    // 3 after a refusal.
    QVERIFY(app().DulieuHTTK.exec("UPDATE thongtinchung SET solanupdate = 3"));
    m_messages = std::make_unique<MessageRecorder>();
}

void TestFrmLoaidoituong::cleanup()
{
    // The window and the shared lists go before the two databases they read from, and the folder
    // with the files goes last.
    delete m_w;
    m_messages.reset();
    ds() = Dsthamkhao();
    app().DulieuHTTK.close();
    app().DulieuHTTKlocal.close();
    m_folder.reset();
}

// The list's own database and the one that holds the counter are passed apart. The table chooses
// the captions, and the query has to give the name column as loaidoituong, the field the window
// works with.
void TestFrmLoaidoituong::open(const ListTable &table, Database &db, const QString &sql)
{
    m_w = new FrmLoaidoituong;
    m_w->setListName(table.table == "chutat" ? "chữ tắt" : "nguồn kinh phí");
    m_w->setLabelText("Lblloaidoituong", table.table == "chutat" ? "Chữ đủ" : "Nguồn kinh phí");
    QVERIFY(m_w->openList(db, table, app().DulieuHTTK, sql));
    QVERIFY(userkeys::activate(m_w));
    QVERIFY(QTest::qWaitForWindowActive(m_w));
}

void TestFrmLoaidoituong::addsEditsAndDeletes()
{
    open({"nguonkp", "nguonkp"}, app().DulieuHTTK,
         "select id, chutat, matt, nguonkp as loaidoituong, cothesua   from nguonkp order by matt");
    const int before = m_w->rows().recordCount();
    QCOMPARE(caption(), QString("1/%1").arg(before));
    QVERIFY(child<QLineEdit>("Mloaidoituong")->isReadOnly());
    QVERIFY(!child<QPushButton>("cmdUpdate")->isEnabled());

    click("cmdAdd");
    QCOMPARE(child<QLabel>("lbltrangthai")->text(), QString("Nạp danh sách nguồn kinh phí"));
    // The add button becomes the cancel button while a row is being added, so pressing cmdAdd
    // again cancels. The ampersand makes Alt+H its shortcut in that state.
    QCOMPARE(child<QPushButton>("cmdAdd")->text(), QString("&Huỷ nạp"));
    QVERIFY(!child<QPushButton>("cmdclose")->isEnabled());
    // The list is locked too, so the current row cannot change under the typed values.
    QVERIFY(!child<QTableView>("DBGrid1")->isEnabled());
    QVERIFY(userkeys::clickInto(child<QLineEdit>("Mloaidoituong")));
    // Leaving the box trims the ends, joins the double blank and drops the apostrophes, which
    // gives 'Quỹ xã hội'.
    QVERIFY(userkeys::typeText("  Quỹ  'xã hội' "));
    QVERIFY(userkeys::clickInto(child<QLineEdit>("Mchutat")));   // leaving the name box cleans it
    QVERIFY(userkeys::typeText(" QXH "));
    click("cmdUpdate");
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
    QCOMPARE(m_w->mode(), QString());
    QCOMPARE(app().DulieuHTTK.scalar("SELECT chutat FROM nguonkp WHERE nguonkp = 'Quỹ xã hội'").toString(),
             QString("QXH"));
    QCOMPARE(m_w->rows().value("loaidoituong").toString(), QString("Quỹ xã hội"));   // the saved row is current
    // Compares the count alone, since the new row's place in the list is not what is tested here.
    QCOMPARE(caption().section('/', 1), QString::number(before + 1));
    QCOMPARE(stamp(), 4);

    click("cmdsua");
    QCOMPARE(m_w->mode(), QString("sua"));
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mloaidoituong"), "Quỹ từ thiện"));
    click("cmdUpdate");
    // Finding the row by both values shows that the edit changed the name and kept the
    // abbreviation.
    QCOMPARE(app().DulieuHTTK.scalar("SELECT count(*) FROM nguonkp WHERE nguonkp = 'Quỹ từ thiện' AND chutat = 'QXH'")
                 .toInt(), 1);
    QCOMPARE(stamp(), 5);

    click("cmdDelete");
    QCOMPARE(app().DulieuHTTK.scalar("SELECT count(*) FROM nguonkp").toInt(), before);
    QCOMPARE(m_w->rows().recordCount(), before);
    // Add, edit and delete have each raised the counter by one, from 3 to 6.
    QCOMPARE(stamp(), 6);
}

void TestFrmLoaidoituong::duplicateAbbreviationKeepsTypedValues()
{
    open({"nguonkp", "nguonkp"}, app().DulieuHTTK,
         "select id, chutat, matt, nguonkp as loaidoituong, cothesua   from nguonkp order by matt");
    click("cmdAdd");
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mloaidoituong"), "Kinh phí khác"));
    // Matches the template's 'KPCĐ' once the blank is dropped and case is ignored. As đ and Đ lie
    // outside ASCII, a comparison that folds plain Latin letters would not find it.
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mchutat"), "kpcđ "));
    click("cmdUpdate");
    QCOMPARE(m_messages->texts, QStringList{"Chữ tắt  'KPCĐ'  đã dùng cho chữ  'Kinh phí CĐ' .\r\nCần phải dùng chữ khác!"});
    QCOMPARE(m_w->mode(), QString("nap"));
    QCOMPARE(child<QLineEdit>("Mloaidoituong")->text(), QString("Kinh phí khác"));
    // The box holds the cleaned text, fully selected, so typing replaces it at once.
    QCOMPARE(child<QLineEdit>("Mchutat")->selectedText(), QString("kpcđ"));
    // A refused save must not raise the counter, or it would announce a change that did not take
    // place.
    QCOMPARE(stamp(), 3);
    click("cmdAdd");   // cancel: nothing written
    QCOMPARE(m_w->mode(), QString());
    QCOMPARE(app().DulieuHTTK.scalar("SELECT count(*) FROM nguonkp WHERE nguonkp = 'Kinh phí khác'").toInt(), 0);
}

void TestFrmLoaidoituong::templateRowIsLocked()
{
    open({"nguonkp", "nguonkp"}, app().DulieuHTTK,
         "select id, chutat, matt, nguonkp as loaidoituong, cothesua   from nguonkp order by matt");
    // The first template row carries K, which in this editor blocks editing as well as deleting.
    QCOMPARE(m_w->rows().value("cothesua").toString(), QString("K"));
    QVERIFY(!child<QPushButton>("cmdsua")->isEnabled());
    QVERIFY(!child<QPushButton>("cmdDelete")->isEnabled());
    click("cmdAdd");
    click("cmdAdd");   // cancelling keeps the lock of the row
    QVERIFY(!child<QPushButton>("cmdsua")->isEnabled());
    QVERIFY(!child<QPushButton>("cmdDelete")->isEnabled());
}

void TestFrmLoaidoituong::refusedWriteKeepsTypedValues()
{
    open({"nguonkp", "nguonkp"}, app().DulieuHTTK,
         "select id, chutat, matt, nguonkp as loaidoituong, cothesua   from nguonkp order by matt");
    // Makes the database itself refuse the insert. The editor's own checks pass, so this reaches
    // the path where the write fails.
    QVERIFY(app().DulieuHTTK.exec("CREATE TRIGGER refuse BEFORE INSERT ON nguonkp BEGIN SELECT RAISE(ABORT, 'khoá'); END"));
    const int n = m_w->rows().recordCount();
    click("cmdAdd");
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mloaidoituong"), "Quỹ mới"));
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mchutat"), "QM"));
    click("cmdUpdate");
    QCOMPARE(m_messages->texts.size(), 1);
    QVERIFY2(m_messages->texts.at(0).startsWith("Không ghi được"), qPrintable(m_messages->texts.at(0)));
    // After the failed write the window is still adding, with both texts in place, so the user can
    // try again without retyping.
    QCOMPARE(m_w->mode(), QString("nap"));
    QCOMPARE(child<QLineEdit>("Mloaidoituong")->text(), QString("Quỹ mới"));
    QCOMPARE(child<QLineEdit>("Mchutat")->text(), QString("QM"));
    QCOMPARE(app().DulieuHTTK.scalar("SELECT count(*) FROM nguonkp").toInt(), n);
    // The counter has to move together with the row: no row was written, so it stays at 3.
    QCOMPARE(stamp(), 3);
}

void TestFrmLoaidoituong::emptyNameAndKeys()
{
    // The template has no rows in chutat, which gives a list that starts empty.
    open({"chutat", "chudu"}, app().DulieuHTTKlocal,
         "select id, chutat, matt, chudu as loaidoituong, cothesua   from chutat order by matt");
    QCOMPARE(caption(), QString("0/0"));
    click("cmdsua");   // an empty list: stays in viewing
    QCOMPARE(m_w->mode(), QString());
    click("cmdAdd");
    // Blanks alone count as an empty name. The message takes 'Chữ đủ' from the label text set in
    // open.
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mloaidoituong"), "   "));
    click("cmdUpdate");
    QCOMPARE(m_messages->texts.value(0), QString("Phải điền nội dung ô Chữ đủ, không được để ô trắng !"));
    QCOMPARE(m_w->mode(), QString("nap"));
    QTest::keyClick(m_w, Qt::Key_Escape);   // the close button is disabled while adding
    QVERIFY(m_w->isVisible());
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mloaidoituong"), "ví dụ"));
    // F4 empties the box it is pressed in, so the name has to be typed again before saving.
    QTest::keyClick(child<QLineEdit>("Mloaidoituong"), Qt::Key_F4);
    QCOMPARE(child<QLineEdit>("Mloaidoituong")->text(), QString());
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mloaidoituong"), "ví dụ"));
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Mchutat"), "vd"));
    click("cmdUpdate");
    QCOMPARE(caption(), QString("1/1"));
    QCOMPARE(stamp(), 4);   // the active file, though the list is the local one
    // Back in viewing the close button works again, so the same key that was ignored during the
    // add now hides the window.
    QTest::keyClick(m_w, Qt::Key_Escape);
    QVERIFY(!m_w->isVisible());
}

// From the menu: the abbreviation added is expanded at once afterwards.
void TestFrmLoaidoituong::abbreviationExpandsAfterTheMenuEditorCloses()
{
    // The shared list is filled while the table is still empty. The test does not query it again,
    // so the expansion below works only if Napsuachutat refreshes it.
    ds().Dschutat = Recordset::fromQuery(app().DulieuHTTKlocal, "SELECT * FROM chutat ORDER BY matt");
    bool driven = false;
    // Queued first because Napsuachutat blocks until its window closes. The steps end with
    // cmdclose, which lets it return.
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<FrmLoaidoituong *>(QApplication::activeModalWidget());
        QVERIFY(w);
        QCOMPARE(w->findChild<QLabel *>("lbltrangthai")->text(), QString("Xem danh sách chữ tắt"));
        QVERIFY(userkeys::pressButton(w->findChild<QPushButton *>("cmdAdd")));
        QVERIFY(userkeys::typeInto(w->findChild<QLineEdit *>("Mloaidoituong"), "ví dụ"));
        QVERIFY(userkeys::typeInto(w->findChild<QLineEdit *>("Mchutat"), "vd"));
        QVERIFY(userkeys::pressButton(w->findChild<QPushButton *>("cmdUpdate")));
        QVERIFY(userkeys::pressButton(w->findChild<QPushButton *>("cmdclose")));
        // Reached only when the checks above have passed. A failed one leaves just this lambda, so
        // the flag is checked again outside.
        driven = true;
    });
    Napsuachutat();
    QVERIFY(driven);
    // The blank is already in the text and the caret stands behind it, at 7. The word before it,
    // 'vd', is replaced and the blank kept, giving 'xem ví dụ '.
    QString text = "xem vd ";
    int caret = text.size();
    QVERIFY(Thaychutat(text, caret, PhimSpace, ds().Dschutat, "chudu", QString()));
    QCOMPARE(text, QString("xem ví dụ "));
}

// The name box is several lines high and a long name, typed in full,
// wraps over its lines instead of scrolling out of sight.
void TestFrmLoaidoituong::longNameWrapsInTheNameBox()
{
    open({"nguonkp", "nguonkp"}, app().DulieuHTTK,
         "select id, chutat, matt, nguonkp as loaidoituong, cothesua   from nguonkp order by matt");
    auto *box = qobject_cast<WrappingNameBox *>(child<QLineEdit>("Mloaidoituong"));
    QVERIFY(box);
    QVERIFY(box->height() >= 3 * box->fontMetrics().lineSpacing());
    click("cmdAdd");
    // 46 characters three times make 138, cut to 100. The cut falls after 'phí', so the text does
    // not end in a blank.
    const QString name = QString("Kinh phí hỗ trợ hoạt động của công đoàn cơ sở ").repeated(3).left(100);
    QVERIFY(userkeys::typeInto(box, name));
    QCOMPARE(box->text(), name);
    QVERIFY(box->lineCount() > 1);
    // A line beyond the visible ones would mean that part of the name is hidden.
    QVERIFY(box->lineCount() <= box->visibleLines());
}

void TestFrmLoaidoituong::keyboardAfterEachStep_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selected");
    QTest::newRow("add") << "Alt+N" << "Mloaidoituong" << "empty";
    QTest::newRow("cancel add") << "Alt+N Alt+H" << "Mloaidoituong" << "none";
    // The current row is a locked template row, so Alt+S does nothing and the keyboard stays on
    // the list. The edit and delete rows below therefore add a row of their own first.
    QTest::newRow("edit locked row") << "Alt+S" << "DBGrid1" << "none";
    QTest::newRow("edit") << "Alt+N type:Mới Alt+G Alt+S" << "Mloaidoituong" << "none";
    QTest::newRow("cancel edit") << "Alt+N type:Mới Alt+G Alt+S Alt+H" << "Mloaidoituong" << "none";
    QTest::newRow("unchanged save") << "Alt+N type:Mới Alt+G Alt+S Alt+G" << "Mloaidoituong" << "none";
    QTest::newRow("save without a name") << "Alt+N Alt+G" << "Mloaidoituong" << "empty";
    QTest::newRow("save") << "Alt+N type:Mới Alt+G" << "Mloaidoituong" << "none";
    // The second row repeats the 'zq' saved with the first, so its save is refused in the
    // abbreviation box.
    QTest::newRow("abbreviation taken") << "Alt+N type:Mới Tab type:zq Alt+G Alt+N type:Khác Tab type:zq Alt+G"
                                        << "Mchutat" << "all";
    QTest::newRow("delete") << "Alt+N type:Mới Alt+G Alt+X" << "Mloaidoituong" << "none";
}

void TestFrmLoaidoituong::keyboardAfterEachStep()
{
    QFETCH(QString, steps);
    QFETCH(QString, focus);
    QFETCH(QString, selected);
    // The list opens on the locked first row, from which the steps of a data row start.
    open({"nguonkp", "nguonkp"}, app().DulieuHTTK,
         "select id, chutat, matt, nguonkp as loaidoituong, cothesua   from nguonkp order by matt");
    QString error;
    QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
    QVERIFY2(focussteps::reached(focus, selected, &error), qPrintable(error));
}

QTEST_MAIN(TestFrmLoaidoituong)
#include "tst_frmloaidoituong.moc"
