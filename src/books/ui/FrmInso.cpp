#include "books/ui/FrmInso.h"

#include "books/Inso.h"
#include "books/Soquy.h"
#include "common/DateText.h"
#include "common/ui/WorkArea.h"
#include "session/AppState.h"
#include "session/MainFrame.h"
#include "session/Thongbao.h"

#include <QApplication>
#include "books/ui/FrmTapnhatky.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

template <class T>
T *named(T *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

bool inDuoc(qint16 m)
{
    return m == maso::Quytienmatvnd || m == maso::Quytienmatnt || m == maso::Tienguivnd || m == maso::Tienguint
        || m == maso::Quyxahoi || m == maso::Nhatkysocai;
}

} // namespace

FrmInso::FrmInso(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frminso"));
    setWindowTitle(QStringLiteral("In sổ sách kế toán"));
    setAttribute(Qt::WA_DeleteOnClose);
    AppState &s = app();

    auto *heading = new QLabel(QStringLiteral("In sổ sách kế toán"));
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    heading->setFont(f);

    m_list = named(new QListWidget, "List1");
    m_so = Danhsachso(s.Dungtaikhoan, s.DonviDNHCSN);
    for (const MucSo &m : m_so)
        m_list->addItem(m.ten);
    m_tenso = named(new QLineEdit, "Txttenso");
    m_tenso->setReadOnly(true);

    auto *frame1 = named(new QGroupBox(QStringLiteral("Chọn thời gian ")), "Frame1");
    m_optthang = named(new QRadioButton(QStringLiteral("Tháng, quý, năm")), "Optionthang");
    m_opttuychon = named(new QRadioButton(QStringLiteral("Tùy chọn")), "Optiontuychon");
    m_combothang = named(new QComboBox, "Combothang");
    m_combothang->addItems(Danhsachky());
    m_combothang->setCurrentIndex(-1);
    m_thang = named(new QLineEdit, "Txtthang");
    m_ngay1 = named(new QLineEdit, "Txtngay1");
    m_ngay2 = named(new QLineEdit, "Txtngay2");
    auto *hint = new QLabel(QStringLiteral("(Có thể gõ chữ tắt t1,... t12, q1, ... q4, 6d, 6c, cn  rồi gõ Enter để "
                                           "chọn các tháng, các quý, 6 tháng, cả năm !)"));
    hint->setWordWrap(true);
    hint->setMinimumHeight(2 * hint->fontMetrics().lineSpacing() + 2);   // two lines, never clipped
    auto *g1 = new QGridLayout(frame1);
    g1->addWidget(m_optthang, 0, 0);
    g1->addWidget(m_thang, 0, 1);
    g1->addWidget(m_combothang, 0, 2);
    g1->addWidget(hint, 1, 0, 1, 3);
    g1->addWidget(m_opttuychon, 2, 0);
    g1->addWidget(new QLabel(QStringLiteral("Từ ngày")), 3, 0);
    g1->addWidget(m_ngay1, 3, 1);
    g1->addWidget(new QLabel(QStringLiteral("Đến ngày")), 4, 0);
    g1->addWidget(m_ngay2, 4, 1);

    auto *loc = named(new QGroupBox(QStringLiteral("Chọn, sắp xếp theo đối tượng, phòng ban đơn vị")),
                      "Framedkdoituongphongban");
    m_checkdoituong = named(new QCheckBox(QStringLiteral("Đối tượng")), "Checkdoituong");
    m_doituong = named(new QLineEdit, "Txtdoituong");
    m_checkphongban = named(new QCheckBox(QStringLiteral("Đơn vị")), "Checkphongban");
    m_phongban = named(new QLineEdit, "Txtphongban");
    m_khongngattrang = named(new QCheckBox(QStringLiteral("In các đối tượng trên cùng một trang")),
                             "Checkkhongngattrang");
    auto *g2 = new QGridLayout(loc);
    g2->addWidget(m_checkdoituong, 0, 0);
    g2->addWidget(m_doituong, 0, 1);
    g2->addWidget(m_checkphongban, 1, 0);
    g2->addWidget(m_phongban, 1, 1);
    g2->addWidget(m_khongngattrang, 2, 0, 1, 2);
    m_checkphongban->setVisible(s.Dungtaikhoan);
    m_phongban->setVisible(s.Dungtaikhoan);

    m_lblloaitien = named(new QLabel(QStringLiteral("Loại tiền")), "Lblloaitien");
    m_loaitien = named(new QComboBox, "DBComboloaitien");
    m_loaitien->setEditable(true);
    m_lblnganhang = named(new QLabel(QStringLiteral("Tài khoản ngân hàng")), "Lblnganhang");
    m_nganhang = named(new QComboBox, "DBCombonganhang");
    auto *g3 = new QGridLayout;
    g3->addWidget(m_lblloaitien, 0, 0);
    g3->addWidget(m_loaitien, 0, 1);
    g3->addWidget(m_lblnganhang, 1, 0);
    g3->addWidget(m_nganhang, 1, 1);

    m_letren = named(new QLineEdit(QStringLiteral("10")), "TxtLetren");
    m_letren->setMaximumWidth(60);
    auto *le = new QHBoxLayout;
    le->addWidget(new QLabel(QStringLiteral("Thay đổi lề trên, lề dưới (mm)")));
    le->addWidget(m_letren);
    le->addStretch();

    m_in = named(new QPushButton(QStringLiteral("&In")), "Cmdin");
    m_close = named(new QPushButton(QStringLiteral("&Kết thúc")), "cmdclose");
    auto *nut = new QHBoxLayout;
    nut->addStretch();
    nut->addWidget(m_in);
    nut->addWidget(m_close);

    auto *phai = new QVBoxLayout;
    phai->addWidget(m_tenso);
    phai->addWidget(frame1);
    phai->addLayout(g3);
    phai->addWidget(loc);
    m_tapnhatky = new FrmTapnhatky;
    m_tapnhatky->hide();
    phai->addWidget(m_tapnhatky);
    phai->addLayout(le);
    phai->addStretch();
    phai->addLayout(nut);
    auto *than = new QHBoxLayout;
    than->addWidget(m_list, 1);
    than->addLayout(phai, 1);
    auto *top = new QVBoxLayout(this);
    top->addWidget(heading);
    top->addLayout(than);
    resize(900, 520);

    napLoaitien();
    napNganhang();
    for (QWidget *w : {static_cast<QWidget *>(m_lblloaitien), static_cast<QWidget *>(m_loaitien),
                       static_cast<QWidget *>(m_lblnganhang), static_cast<QWidget *>(m_nganhang)})
        w->hide();
    m_in->setEnabled(false);

    connect(m_list, &QListWidget::currentRowChanged, this, &FrmInso::chonSo);
    connect(m_combothang, &QComboBox::activated, this, [this](int i) {
        m_thang->setText(m_combothang->itemText(i));
        m_optthang->setChecked(true);
        Datnutin();
    });
    connect(m_thang, &QLineEdit::editingFinished, this, &FrmInso::roiKy);
    connect(m_thang, &QLineEdit::textEdited, this, [this] {
        m_optthang->setChecked(true);
        Datnutin();
    });
    for (QLineEdit *d : {m_ngay1, m_ngay2}) {
        connect(d, &QLineEdit::textEdited, this, [this] {
            m_opttuychon->setChecked(true);
            Datnutin();
        });
        connect(d, &QLineEdit::editingFinished, this, [this, d] {
            if (d->text().trimmed().isEmpty())
                return;
            QString t = d->text();
            if (Ktrangay(t, QString(), QString(), QString(), 0).isEmpty())
                d->clear();
            else
                d->setText(t);
            Datnutin();
        });
    }
    connect(m_optthang, &QRadioButton::toggled, this, &FrmInso::Datnutin);
    connect(m_opttuychon, &QRadioButton::toggled, this, &FrmInso::Datnutin);
    connect(m_loaitien, &QComboBox::currentTextChanged, this, &FrmInso::Datnutin);
    connect(m_nganhang, &QComboBox::currentIndexChanged, this, &FrmInso::Datnutin);
    connect(m_letren, &QLineEdit::editingFinished, this, &FrmInso::roiLetren);
    connect(m_in, &QPushButton::clicked, this, &FrmInso::CmdinClick);
    connect(m_close, &QPushButton::clicked, this, &FrmInso::cmdcloseClick);
    setMainToolbarEnabled(false);
}

FrmInso::~FrmInso() = default;

FrmInso *FrmInso::open()
{
    app().Dangmohopthoai = true;
    auto *w = new FrmInso;
    showWorkWindow(w, WorkWindowPlace::TopLeft);
    return w;
}

qint16 FrmInso::masoChon() const
{
    return m_vitri >= 1 && m_vitri <= m_so.size() ? m_so[m_vitri - 1].maso : 0;
}

void FrmInso::chonSo(int row)
{
    if (row < 0 || row >= m_so.size())
        return;
    m_vitri = row + 1;
    if (m_list->currentRow() != row)
        m_list->setCurrentRow(row);
    Datdieukienso();
}

void FrmInso::Datdieukienso()
{
    const qint16 m = masoChon();
    m_tenso->setText(m_so[m_vitri - 1].ten);
    m_lblloaitien->setVisible(m == maso::Quytienmatnt);
    m_loaitien->setVisible(m == maso::Quytienmatnt);
    const bool nh = m == maso::Tienguivnd || m == maso::Tienguint;
    m_lblnganhang->setVisible(nh);
    m_nganhang->setVisible(nh);
    m_tapnhatky->setVisible(m == maso::Nhatkysocai);
    if (m == maso::Nhatkysocai)
        m_tapnhatky->napTap();
    Datnutin();
}

void FrmInso::napLoaitien()
{
    QSqlQuery q = app().DulieuTCCD.query(
        QStringLiteral("SELECT DISTINCT trim(Loaitien) AS t FROM chitietct WHERE trim(Loaitien) <> '' AND "
                       "Loaitien NOT LIKE '%t nam%' UNION SELECT DISTINCT trim(loaitien) FROM sodudaunam WHERE "
                       "trim(loaitien) <> '' AND loaitien NOT LIKE '%t nam%' ORDER BY t"));
    while (q.isActive() && q.next())
        m_loaitien->addItem(q.value(0).toString());
    m_loaitien->setCurrentIndex(-1);
}

void FrmInso::napNganhang()
{
    QSqlQuery q = app().DulieuTCCD.query(QStringLiteral(
        "SELECT DISTINCT SHtaikhoannganhangno || ' - ' || Tennganhangno AS t, SHtaikhoannganhangno FROM chitietct "
        "WHERE trim(SHtaikhoannganhangno) <> '' UNION SELECT DISTINCT SHtaikhoannganhangco || ' - ' || "
        "Tennganhangco, SHtaikhoannganhangco FROM chitietct WHERE trim(SHtaikhoannganhangco) <> '' UNION SELECT "
        "DISTINCT SHtaikhoannganhang || ' - ' || tennganhang, SHtaikhoannganhang FROM sodudaunam WHERE "
        "trim(SHtaikhoannganhang) <> '' ORDER BY t"));
    while (q.isActive() && q.next())
        m_nganhang->addItem(q.value(0).toString(), q.value(1));
    m_nganhang->setCurrentIndex(-1);
}

void FrmInso::roiKy()
{
    const QString t = Thaykytat(m_thang->text());
    if (t != m_thang->text())
        m_thang->setText(t);
    if (!t.trimmed().isEmpty())
        m_optthang->setChecked(true);
    Datnutin();
}

void FrmInso::roiLetren()
{
    bool ok = false;
    const double v = m_letren->text().trimmed().toDouble(&ok);
    if (!ok || v <= 0)
        m_letren->setText(QStringLiteral("10"));
    else if (v > 30)
        m_letren->setText(QStringLiteral("30"));
}

void FrmInso::Datnutin()
{
    const qint16 m = masoChon();
    bool on = !m_tenso->text().trimmed().isEmpty() && inDuoc(m)
        && ((m_optthang->isChecked() && !m_thang->text().trimmed().isEmpty())
            || (m_opttuychon->isChecked() && !m_ngay1->text().trimmed().isEmpty()
                && !m_ngay2->text().trimmed().isEmpty()));
    if (m == maso::Quytienmatnt)
        on = on && !m_loaitien->currentText().trimmed().isEmpty();
    if (m == maso::Tienguivnd || m == maso::Tienguint)
        on = on && m_nganhang->currentIndex() >= 0;
    m_in->setEnabled(on);
}

void FrmInso::CmdinClick()
{
    const qint16 m = masoChon();
    if (!inDuoc(m))
        return;
    DieukienSo dk;
    dk.maso = m;
    LuachonIn lc;
    QString loi;
    roiKy();
    roiLetren();
    if (!Datkyin(m_optthang->isChecked(), m_thang->text(), m_ngay1->text(), m_ngay2->text(), app().Niendo, &dk,
                 &lc.Tenkyin, &loi)) {
        Hienthongbao(loi);
        return;
    }
    dk.locDoituong = m_checkdoituong->isChecked();
    dk.doituong = m_doituong->text();
    dk.locPhongban = m_checkphongban->isChecked() && m_checkphongban->isVisible();
    dk.phongban = m_phongban->text();
    dk.loaitien = m_loaitien->currentText().trimmed();
    dk.taikhoannganhang = m_nganhang->currentData().toString();
    lc.letren = m_letren->text().toDouble();
    lc.khongngattrang = m_khongngattrang->isChecked();
    if (m == maso::Nhatkysocai) {
        m_tapnhatky->inSo(dk, lc, m_report);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    KetquaSo kq;
    const bool ok = Lapsoquy(dk, &kq, &loi);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        Hienthongbao(QStringLiteral("Có lỗi khi tổng hợp số liệu sổ.\n") + loi);
        return;
    }
    if (kq.rong()) {
        Hienthongbao(QStringLiteral("Không tìm thấy chứng từ nào như điều kiện đặt ra!"));
        return;
    }
    if (Datbaocaoso(m_report, dk, kq, Docthongtinin(), lc))
        m_report.setAction(1);
}

void FrmInso::cmdcloseClick()
{
    QString loi;
    if (!Xoabangtamso(&loi))
        Hienthongbao(QStringLiteral("Có lỗi khi xoá các bảng tạm của sổ.\n") + loi);
    close();
}

void FrmInso::closeEvent(QCloseEvent *event)
{
    setMainToolbarEnabled(true);
    app().Dangmohopthoai = false;
    QWidget::closeEvent(event);
}
