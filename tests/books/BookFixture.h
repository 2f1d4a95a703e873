#pragma once

#include "DataSetFixture.h"

#include "books/Inso.h"
#include "platform/report/PageModel.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportPainter.h"
#include "session/AppState.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>

#include <QtTest>

// Vouchers of one line each and opening balances, written straight into the
// finance file of the open data set.
inline void chungtu(const QString &ngay, int loai, const QString &so, const QString &no, const QString &co, qint64 vnd,
             const QVariantMap &them = {})
{
    Database &tc = app().DulieuTCCD;
    const QString ngayct = ngay.mid(6, 2) + '/' + ngay.mid(4, 2) + '/' + ngay.left(4);
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chungtu (ngayct, ngayctchuan, IDloaict, sohieuct, Ngaynhap) "
                                    "VALUES (?, ?, ?, ?, ?)",
                                {ngayct, ngay, loai, so, ngayct}));
    const qint64 id = tc.scalar("SELECT max(id) FROM chungtu").toLongLong();
    QStringList cot = {"idct", "chitietctid", "Matkno", "Matkco", "Diengiai", "Sotienvnd", "Loaitien"};
    QVariantList gt = {id, 1, no, co, "Dòng " + so, vnd, "Đồng Việt Nam"};
    for (auto it = them.begin(); it != them.end(); ++it) {
        const int i = cot.indexOf(it.key());
        if (i >= 0) {
            gt[i] = it.value();
        } else {
            cot << it.key();
            gt << it.value();
        }
    }
    QVERIFY(DataSetFixture::run(tc, QString("INSERT INTO chitietct (%1) VALUES (%2)")
                                        .arg(cot.join(','), QStringList(gt.size(), "?").join(',')),
                                gt));
}

inline void sodu(const QString &tk, qint64 no, qint64 co, const QVariantMap &them = {})
{
    QStringList cot = {"matk", "sodudaunamvndno", "sodudaunamvndco"};
    QVariantList gt = {tk, no, co};
    for (auto it = them.begin(); it != them.end(); ++it) {
        cot << it.key();
        gt << it.value();
    }
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, QString("INSERT INTO sodudaunam (%1) VALUES (%2)")
                                                      .arg(cot.join(','), QStringList(gt.size(), "?").join(',')),
                                gt));
}

// A template of the program copied into the test program folder's report
// folder, where the report control looks for it.
inline bool chepMau(const QString &ten)
{
    const QString mau = app().Thumucchuongtrinh + "/report/" + ten;
    QDir().mkpath(app().Thumucchuongtrinh + "/report");
    QFile::remove(mau);
    return QFile::copy(DUMARET_PROGRAM_DIR "/report/" + ten, mau);
}

// The unit and the signers the printed books show; the names are long ones.
inline ThongtinIn thongtinKy()
{
    ThongtinIn tt;
    tt.Tendonviin = "Công đoàn cơ sở Trường Trung học phổ thông chuyên Lê Hồng Phong Thành phố Hồ Chí Minh";
    tt.Tencaptrenin = "Liên đoàn Lao động Thành phố Hồ Chí Minh - Công đoàn Giáo dục Thành phố";
    tt.Nguoilapbaocaoin = "Nguyễn Văn A";
    tt.Phutrachketoanin = "Trần Thị B";
    tt.Thutruongin = "Lê Văn C";
    return tt;
}

// The texts of the first page that are cut at their cell's edges and are
// (parts of) one of the given headings.
inline QStringList catMat(const report::PageModel &m, const QStringList &tieude)
{
    QImage thiet(1, 1, QImage::Format_RGB32);
    thiet.setDotsPerMeterX(int(1200 / 0.0254));
    QStringList out;
    if (m.pageCount() == 0)
        return out;
    for (const report::PageItem &it : m.page(0).items) {
        if (it.kind != report::PageItem::Text || !it.clip || it.text.trimmed().isEmpty())
            continue;
        bool cua = false;
        for (const QString &t : tieude)
            cua = cua || t.contains(it.text.trimmed());
        if (!cua)
            continue;
        const report::FontSpec &f = m.fonts.value(it.font);
        const double rong = QFontMetricsF(report::makeFont(f, f.size), &thiet).horizontalAdvance(it.text) * 25.4 / 1200;
        if (rong > it.rect.width() + 0.05)
            out << it.text;
    }
    return out;
}

// The headings a print fed its report: the text values of its formulas.
inline QStringList tieudeIn(const ReportControl &rc)
{
    QStringList out;
    for (int i = 0; i < ReportControl::FormulaCount; ++i) {
        const QString f = rc.formula(i);
        const qsizetype a = f.indexOf(QLatin1String(" = '"));
        if (a > 0 && f.endsWith(QLatin1Char('\'')))
            out << f.mid(a + 4, f.size() - a - 5);
    }
    return out;
}
