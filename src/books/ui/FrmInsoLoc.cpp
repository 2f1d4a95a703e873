#include "books/ui/FrmInso.h"

#include "books/Danhsachso.h"
#include "books/Sochitiet.h"
#include "books/Sotonghop.h"
#include "common/Dsthamkhao.h"
#include "common/FormState.h"
#include "common/Thaychutat.h"
#include "common/ui/BoxFocus.h"
#include "common/ui/Chonthamkhao.h"
#include "common/ui/SelectOnEntry.h"
#include "common/ui/ThaychutatDieukhien.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QTimer>

// The book window's filter boxes: the presets of the short list, the
// account, currency and bank lists, the party and unit lists and their keys.

// A unit without double-entry accounts: the short list's books of one code
// differ by their account and by the party or unit they follow, told by the
// title.
void FrmInso::Datsanso(qint16 m)
{
    const QString ten = m_tenso->text();
    const auto la = [&](const char *mau) { return matchesPattern(ten, QLatin1String(mau)); };
    QString tk;
    QCheckBox *hop = nullptr;
    if (m == maso::Chitiettaikhoan || m == maso::ChitietMLNSCD || m == maso::ChitietMLNSNN
        || m == maso::TonghoptkMLNSCD) {
        m_checkphongban->setChecked(false);
        m_checkdoituong->setChecked(false);
        if (la("*cho vay*"))
            tk = QStringLiteral("311"), hop = m_checkdoituong;
        else if (la("*ph?i tr?*"))
            tk = QStringLiteral("331"), hop = m_checkdoituong;
        else if (la("*kinh ph*"))
            tk = QStringLiteral("461");
        else if (la("*c?p ph?t*"))
            tk = QStringLiteral("341"), hop = m_checkphongban;
    } else if (m == maso::Tonghoptaikhoan) {
        if (la("*cho vay*"))
            tk = QStringLiteral("311");
        else if (la("*ph?i tr*"))
            tk = QStringLiteral("331");
        else if (la("*x? h?i*"))
            tk = QStringLiteral("4624");
        if (!tk.isEmpty())
            hop = m_checkdoituong;
    }
    if (!tk.isEmpty())
        m_taikhoan->setEditText(tk);
    if (hop)
        hop->setChecked(true);
}

// The party and unit lists narrowed by the account, currency or bank
// account of the book; each read again only when its source changes. The
// asset books list the units of the asset register and leave the party list
// as it is. A unit without double-entry accounts has no unit box and no lists.
void FrmInso::Napdsdoituongphongban()
{
    if (!app().Dungtaikhoan)
        return;
    const auto nap = [](QComboBox *ds, const QStringList &ten) {
        ds->clear();
        ds->addItems(ten);
        ds->setCurrentIndex(-1);
    };
    QString loi;
    const qint16 m = masoChon();
    if (m >= 35 && m <= 40) {
        const QString nguon = QStringLiteral("tscd");
        if (nguon != m_nguonpb) {
            m_nguonpb = nguon;
            nap(m_dsphongban, Danhsachphongbantaisan(&loi));
        }
    } else {
        const LocDanhsach &l = m_locds;
        const QString nguon = l.taikhoan.join(QLatin1Char(',')) + QLatin1Char('|') + QString::number(l.ngoaite)
            + QLatin1Char('|') + QString::number(int(l.tien)) + QLatin1Char('|') + l.loaitien + QLatin1Char('|')
            + l.nganhang;
        if (nguon != m_nguondt) {
            m_nguondt = nguon;
            nap(m_dsdoituong, Danhsachdoituong(l, false, &loi));
        }
        if (nguon != m_nguonpb) {
            m_nguonpb = nguon;
            nap(m_dsphongban, Danhsachdoituong(l, true, &loi));
        }
    }
    if (!loi.isEmpty())
        Hienthongbao(QStringLiteral("Không đọc được danh sách đối tượng, đơn vị.\n") + loi);
}

// An account chosen in the account box's list (or the box left with one).
void FrmInso::chonTaikhoan()
{
    const QString t = m_taikhoan->currentText().trimmed();
    m_locds.taikhoan = {t};
    m_locds.ngoaite = false;
    Napdsdoituongphongban();
    if (laSovattu(masoChon()) && !t.startsWith(QLatin1String("15"))) {
        m_in->setEnabled(false);
        Hienthongbao(QStringLiteral("Cần chọn tài khoản 152 hoặc 155 cho các sổ vật tư, dụng cụ, hàng hoá !"));
        return;
    }
    Datnutin();
}

// Leaving the account box: an account that is not in use is refused and the
// focus stays; an empty box may be left.
bool FrmInso::roiTaikhoan()
{
    const QString t = m_taikhoan->currentText().trimmed();
    if (!t.isEmpty() && m_taikhoan->count() > 0 && m_taikhoan->findText(t, Qt::MatchFixedString) < 0) {
        m_dangbao = true;
        Hienthongbao(QStringLiteral("Phải chọn đúng tài khoản đã sử dụng !"));
        m_dangbao = false;
        // The keyboard may come back by the window's activation, before or
        // after this call: whichever comes, the box selects its text.
        m_chonlaitk = true;
        QTimer::singleShot(0, m_taikhoan, [this] {
            m_taikhoan->setFocus();
            if (m_taikhoan->hasFocus() && m_chonlaitk) {
                m_chonlaitk = false;
                m_taikhoan->lineEdit()->selectAll();
            }
        });
        m_in->setEnabled(false);
        return false;
    }
    chonTaikhoan();
    return true;
}

void FrmInso::napTaikhoan()
{
    // The accounts in use and their three-digit parents, from one grouped read.
    QSqlQuery q = app().DulieuTCCD.query(QStringLiteral(
        "SELECT Matkno, Matkco FROM chitietct GROUP BY Matkno COLLATE BINARY, Matkco COLLATE BINARY UNION ALL "
        "SELECT matk, '' FROM sodudaunam"));
    QSet<QString> tk;
    while (q.isActive() && q.next())
        for (int i = 0; i < 2; ++i) {
            const QString t = q.value(i).toString().trimmed();
            if (!t.isEmpty())
                tk << t << t.left(3);
        }
    QStringList ds(tk.begin(), tk.end());
    ds.sort();
    m_taikhoan->addItems(ds);
    m_taikhoan->setCurrentIndex(-1);
}

void FrmInso::chonDoituong(QLineEdit *box)
{
    const bool donvi = box == m_phongban;
    const QString text = box->text().simplified();
    const Dieukien c = text.isEmpty() ? Dieukien()
                                      : Dieukien::chua(donvi ? QStringLiteral("tenphongban") : QStringLiteral("tendoituong"),
                                                       text);
    Chonthamkhao(donvi ? QStringLiteral("bangphongban") : QStringLiteral("Bangdoituong"), QStringLiteral("dadung"), c,
                 {}, {}, this, box);
    FormState &f = forms();
    if (f.Ketqua1 != QLatin1String("frmthamkhaodat")) {
        box->setText(donvi ? f.Ketqua2 : f.Ketqua1);
        (donvi ? m_checkphongban : m_checkdoituong)->setChecked(true);
    }
    update();
}

bool FrmInso::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    const bool ngay = box && (box == m_ngay1 || box == m_ngay2);
    // Only the keyboard going to another control of the window leaves a box;
    // coming back to a box that was never left is no entering.
    const BoxFocus focus = boxFocus(qobject_cast<QWidget *>(watched), event);
    const bool vao = focus == BoxFocus::Entered;
    const bool roi = focus == BoxFocus::Left;
    if (vao && (box == m_thang || ngay))
        selectWholeOnEntry(box, event);
    if (watched == m_taikhoan && event->type() == QEvent::FocusIn && (vao || m_chonlaitk)) {
        m_chonlaitk = false;
        selectWholeOnEntry(m_taikhoan->lineEdit(), event);
    }
    if (box && (box == m_thang || ngay)) {
        if (vao)
            (ngay ? m_ngayvao : m_kyvao) = box->text();
        if (roi)
            ngay ? void(roiNgay(box)) : roiKy();
        // Enter, Space and comma apply the box's rule as leaving it does; a
        // date takes no blank or comma, the period's shortcut stays typed.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
            const bool tach = key == Qt::Key_Space || key == Qt::Key_Comma;
            if (event->type() == QEvent::KeyPress && (enter || (ngay && tach))) {
                ngay ? void(roiNgay(box)) : roiKy();
                return true;
            }
            if (event->type() == QEvent::KeyRelease && tach && !ngay)
                roiKy();
        }
    }
    if (box == m_letren && roi)
        roiLetren();
    // Enter in the account box puts the typed text back and keeps the caret there.
    if (watched == m_taikhoan && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_taikhoan->setEditText(m_taikhoango);
            return true;
        }
    }
    // Its own list opened is no leaving.
    if (watched == m_taikhoan && roi && !m_dangbao && m_taikhoan->isVisibleTo(this) && !m_taikhoan->view()->isVisible())
        roiTaikhoan();
    if (box && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F4) {
        box->clear();
        Datnutin();
        return true;
    }
    if (box && (box == m_doituong || box == m_phongban)
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool donvi = box == m_phongban;
        auto mo = [&](int ma) {
            Thaychutat(box, ma, donvi ? ds().Dsphongban : ds().Dsdoituong,
                       donvi ? QStringLiteral("tenphongban") : QStringLiteral("tendoituong"),
                       donvi ? QStringLiteral("Maphongban") : QString());
        };
        if (event->type() == QEvent::KeyPress) {
            if (key == Qt::Key_F5) {
                chonDoituong(box);
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                mo(PhimEnter);
                return true;
            }
        } else if (key == Qt::Key_Space) {
            mo(PhimSpace);
        } else if (key == Qt::Key_Comma) {
            mo(PhimComma);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrmInso::napLoaitien()
{
    QSqlQuery q = app().DulieuTCCD.query(
        QStringLiteral("SELECT DISTINCT trim(Loaitien) AS t FROM chitietct WHERE Sotienngoaite <> 0 AND "
                       "trim(Loaitien) <> '' AND Loaitien NOT LIKE '%t nam%' UNION SELECT DISTINCT trim(loaitien) "
                       "FROM sodudaunam WHERE (sodudaunamngoaiteno <> 0 OR sodudaunamngoaiteco <> 0) AND "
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
