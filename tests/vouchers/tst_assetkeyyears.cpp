#include "VoucherWindowHarness.h"

#include "app/FiscalYear.h"
#include "common/Dsthamkhao.h"
#include "session/AppState.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

// The link key of a card a purchase voucher makes, typed in the voucher
// window: five digits or more, made of the voucher's id, the line's number
// and the minutes and seconds; kept when the card is picked on a voucher of
// the next year, so that the purchase, saved again in its own year, still
// finds its card.
class TestAssetKeyYears : public QObject, protected VoucherWindowHarness {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keyKeptAcrossYears_data();
    void keyKeptAcrossYears();

private:
    // A new voucher in the window: one line 211 / 1111 with its description,
    // the asset posting kind chosen from its list.
    bool startVoucher(const QString &description, const QString &kind);
    bool chooseKind(const QString &kind);
    // F5 on the item: the list shown (categories, or assets in use) takes its current row.
    bool pickItem();
    bool save();
    bool switchYear(const QString &year);
    static bool addPaymentHeader();
    QString told() const { return m_messages->texts.join(QLatin1Char('|')); }

    NapLineGrid *m_grid = nullptr;
};

namespace {
qint64 num(Database &db, const QString &sql, const QVariantList &params = {})
{
    return db.scalar(sql, params).toLongLong();
}
} // namespace

void TestAssetKeyYears::init()
{
    auto seed = [] {
        Database &ht = app().DulieuHTTK;
        return DataSetFixture::run(ht, "INSERT INTO qhetaikhoan (matkno, matkco) VALUES ('211', '111')")
               && DataSetFixture::run(ht, "INSERT INTO loaits (maloaits, tenloaits, strtylehaomon, tylehaomon, donvitinh,"
                                          " lachitiet) VALUES ('405', 'Máy in', '12,5', 12500, 'cái', 'CT')");
    };
    QVERIFY(start({.seed = seed, .area = {1200, 800}, .activeArea = true, .thisYear = true}));
    QVERIFY(addPaymentHeader());
}

// A payment voucher without lines, PC 1: a new voucher takes its type.
bool TestAssetKeyYears::addPaymentHeader()
{
    const QString year = app().Niendo;
    return DataSetFixture::run(app().DulieuTCCD, "INSERT INTO chungtu (loaict, soct, sohieuct, ngayct, ngayctchuan) "
                                                 "VALUES ('Phiếu chi', 1, 'PC 1', ?, ?)",
                               {QStringLiteral("02/01/") + year, year + QStringLiteral("0102")});
}

void TestAssetKeyYears::cleanup()
{
    finish();
}

bool TestAssetKeyYears::chooseKind(const QString &kind)
{
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::LoaibuttoanTS)));
    QTest::keyClick(m_grid, Qt::Key_F5);
    auto *kinds = child<QListWidget>("ListloaibuttoanTS");
    if (!kinds || !kinds->isVisible())
        return false;
    const QList<QListWidgetItem *> found = kinds->findItems(kind, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    kinds->setCurrentItem(found.first());
    QTest::keyClick(kinds, Qt::Key_Return);
    return m_grid->model()->index(0, int(LineColumn::LoaibuttoanTS)).data().toString() == kind;
}

bool TestAssetKeyYears::startVoucher(const QString &description, const QString &kind)
{
    if (!openWindow())
        return false;
    m_grid = lineGrid();
    QTest::mouseClick(button("cmdAdd"), Qt::LeftButton);
    return text("Txtchedorieng") == QLatin1String("nap") && type(0, LineColumn::TKno, QStringLiteral("211"))
           && type(0, LineColumn::TKco, QStringLiteral("1111")) && type(0, LineColumn::Diengiai, description)
           && chooseKind(kind);
}

bool TestAssetKeyYears::pickItem()
{
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(0, int(LineColumn::TenVTTS)));
    bool chose = false;
    chooseInNextPickList(&chose);
    QTest::keyClick(m_grid, Qt::Key_F5);
    // Without a window manager the hidden list stays the active window.
    QWidget *window = m_grid->window();
    window->activateWindow();
    return chose && QTest::qWaitFor([window] { return QApplication::activeWindow() == window; })
           && QTest::qWaitFor([this] { return m_grid->hasFocus(); });
}

bool TestAssetKeyYears::save()
{
    return pressCommand("cmdUpdate", Qt::Key_G) && text("Txtchedorieng") == QLatin1String("xem");
}

// The window closed, the year switched, the user's settings of the harness kept.
bool TestAssetKeyYears::switchYear(const QString &year)
{
    if (m_window) {
        m_window->closeWindow();
        QCoreApplication::processEvents();
    }
    // A new year's finance file is made from the blank template of the program's data folder.
    AppState &s = app();
    s.FileTCCDgoc = s.Thumucdata + QStringLiteral("/TCCDgoc.MDB");
    if (!QFile::exists(s.FileTCCDgoc) && !TestFolder::copyTemplate(QStringLiteral("TCCDgoc.MDB"), s.FileTCCDgoc))
        return false;
    const FiscalYearResult r = Thaydoiniendo(year);
    if (r != FiscalYearResult::Finished || app().Niendo != year) {
        qWarning() << "year switch" << int(r) << app().Niendo << told();
        return false;
    }
    useTestSettings();
    QString error;
    return Mobangthamkhao(&error);
}

void TestAssetKeyYears::keyKeptAcrossYears_data()
{
    QTest::addColumn<qint64>("olderKey");   // the key an older save gave the card, 0 for the key this save makes
    QTest::newRow("key made by the purchase") << qint64(0);
    QTest::newRow("key 1 of an older save") << qint64(1);
}

// A printer bought for 15.000.000, its cost raised by 1.000.000 the next
// year: 16.000.000 on its one card after both vouchers, whichever year
// saves last. Each year's file holds PC 1 first, so the two vouchers have
// the same id: the next year's save leaves the purchase's rows alone.
void TestAssetKeyYears::keyKeptAcrossYears()
{
    QFETCH(qint64, olderKey);
    AppState &s = app();
    const QString year = s.Niendo, next = QString::number(year.toInt() + 1);

    QVERIFY(startVoucher(QStringLiteral("Mua máy in"), QStringLiteral("Ghi tăng TS")));
    QVERIFY(type(0, LineColumn::SotienVND, QStringLiteral("15000000")));
    QVERIFY(type(0, LineColumn::MasoVTTS, QStringLiteral("405")));
    QVERIFY(pickItem());
    m_messages->texts.clear();   // the cash-balance warning of the typing
    QVERIFY2(save(), qPrintable(told()));
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(told()));
    QCOMPARE(num(s.DulieuVTTS, "SELECT count(*) FROM TSCD"), 1);
    const qint64 voucher = num(s.DulieuTCCD, "SELECT idct FROM chitietct");
    qint64 key = num(s.DulieuVTTS, "SELECT IDCTtang FROM TSCD");
    QCOMPARE(num(s.DulieuTCCD, "SELECT IDTSCD FROM chitietct"), key);
    // The voucher's id (its last three digits), line 1, then four digits of the time.
    const QString head = QString::number(voucher).right(3) + QLatin1Char('1');
    QVERIFY2(QString::number(key).startsWith(head) && QString::number(key).size() == head.size() + 4,
             qPrintable(QString::number(key)));
    QVERIFY(key >= 10000);
    if (olderKey > 0) {   // as an older save keyed it: the line, the card and its history row
        key = olderKey;
        QVERIFY(DataSetFixture::run(s.DulieuTCCD, "UPDATE chitietct SET IDTSCD = ?", {key}));
        QVERIFY(DataSetFixture::run(s.DulieuVTTS, "UPDATE TSCD SET IDCTtang = ?", {key}));
        QVERIFY(DataSetFixture::run(s.DulieuVTTS, "UPDATE chitietNGHM SET idct = ?", {key}));
    }

    // The next year: the card picked on a line that raises its cost.
    QVERIFY(switchYear(next));
    QVERIFY(addPaymentHeader());
    QVERIFY(startVoucher(QStringLiteral("Nâng cấp máy in"), QStringLiteral("ĐC tăng nguyên giá")));
    QVERIFY(pickItem());
    QCOMPARE(num(s.DulieuHT, "SELECT IDTSCD FROM chitietcttemp"), key);
    QCOMPARE(num(s.DulieuVTTS, "SELECT IDCTtang FROM TSCD"), key);
    QVERIFY(type(0, LineColumn::SotienVND, QStringLiteral("1000000")));
    m_messages->texts.clear();
    QVERIFY2(save(), qPrintable(told()));
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(told()));
    QCOMPARE(num(s.DulieuTCCD, "SELECT idct FROM chitietct"), voucher);
    QCOMPARE(num(s.DulieuTCCD, "SELECT IDTSCD FROM chitietct"), key);
    QCOMPARE(num(s.DulieuVTTS, "SELECT IDCTtang FROM TSCD"), key);
    QCOMPARE(num(s.DulieuVTTS, "SELECT Nguyengia FROM TSCD"), qint64(16000000000));

    // Back in the purchase's year: the purchase edited and saved again finds its card.
    QVERIFY(switchYear(year));
    QVERIFY(openWindow() && m_window->list().findId(voucher));
    m_window->Data1_Reposition();
    m_grid = lineGrid();
    QCOMPARE(text("txtSohieuct"), QStringLiteral("PC 2"));
    QTest::mouseClick(button("cmdsua"), Qt::LeftButton);
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("sua"));
    m_messages->texts.clear();
    QVERIFY2(save(), qPrintable(told()));
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(told()));
    QCOMPARE(num(s.DulieuVTTS, "SELECT count(*) FROM TSCD"), 1);
    QCOMPARE(num(s.DulieuVTTS, "SELECT IDCTtang FROM TSCD"), key);
    QCOMPARE(num(s.DulieuVTTS, "SELECT count(*) FROM chitietNGHM"), 2);
    QCOMPARE(num(s.DulieuVTTS, "SELECT Nguyengia FROM TSCD"), qint64(16000000000));
}

QTEST_MAIN(TestAssetKeyYears)
#include "tst_assetkeyyears.moc"
