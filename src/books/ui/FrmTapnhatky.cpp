/*
 * Keeps one check box per volume and prints the ticked ones in order. napTap rebuilds the volumes
 * and their boxes together, so index i of m_hop always belongs to index i of m_tap. inSo refreshes
 * both first, then builds and previews volume after volume, stopping at the first step that fails.
 */
#include "books/ui/FrmTapnhatky.h"

#include "books/Innhatkyso.h"
#include "books/ui/Lapsoin.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportRun.h"
#include "session/Thongbao.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QRadioButton>
#include <QSet>

FrmTapnhatky::FrmTapnhatky(QWidget *parent) : QGroupBox(QStringLiteral("Chọn tập in Nhật ký - Sổ cái"), parent)
{
    setObjectName(QStringLiteral("Frametap"));
    m_du = new QRadioButton(QStringLiteral("In đủ dòng"));
    m_du->setObjectName(QStringLiteral("Optionindu"));
    m_rutgon = new QRadioButton(QStringLiteral("In rút gọn (bỏ dòng trắng)"));
    m_rutgon->setObjectName(QStringLiteral("Optioninrutgon"));
    m_rutgon->setChecked(true);
    m_luoi = new QGridLayout(this);
    m_luoi->addWidget(m_du, 0, 0);
    m_luoi->addWidget(m_rutgon, 0, 1);
}

bool FrmTapnhatky::rutgon() const
{
    return m_rutgon->isChecked();
}

QCheckBox *FrmTapnhatky::hop(int so) const
{
    // Volume numbers start at 1, so volume 1 is m_hop[0]; a number outside the list gives nullptr,
    // which the caller must check.
    return so >= 1 && so <= m_hop.size() ? m_hop[so - 1] : nullptr;
}

bool FrmTapnhatky::coTapchon() const
{
    for (const QCheckBox *h : m_hop)
        if (h->isChecked())
            return true;
    return false;
}

void FrmTapnhatky::napTap()
{
    QString loi;
    const QStringList ds = Dstaikhoan3so(&loi);
    if (!loi.isEmpty())
        Hienthongbao(QStringLiteral("Không đọc được danh sách tài khoản.\n") + loi);
    // An unchanged list keeps the boxes; past this point every pointer handed out by hop() becomes
    // invalid.
    if (ds == m_ds && !m_hop.isEmpty())
        return;
    // Ticks are carried over by volume number, as the boxes themselves are deleted below. With no
    // boxes yet, volume 1 starts ticked.
    QSet<int> chon;
    for (int i = 0; i < m_hop.size(); ++i)
        if (m_hop[i]->isChecked())
            chon.insert(i + 1);
    if (m_hop.isEmpty())
        chon.insert(1);
    qDeleteAll(m_hop);
    m_hop.clear();
    m_ds = ds;
    m_tap = Chiatapnhatky(ds);
    for (const TapNhatky &t : m_tap) {
        auto *h = new QCheckBox(t.tieude());
        h->setObjectName(QStringLiteral("Check%1").arg(t.so));
        // Set before the connect, so restoring ticks sends no signal; the single emit at the end
        // covers them all.
        h->setChecked(chon.contains(t.so));
        connect(h, &QCheckBox::toggled, this, &FrmTapnhatky::tapDoi);
        // Two boxes a row, below the radio buttons: volume 3 goes to row 2, column 0.
        m_luoi->addWidget(h, 1 + (t.so - 1) / 2, (t.so - 1) % 2);
        m_hop << h;
    }
    emit tapDoi();
}

void FrmTapnhatky::inSo(const DieukienSo &dk, const LuachonIn &lc, ReportControl &report)
{
    // The list as it is now: accounts first used since the window opened get
    // their columns too.
    napTap();
    const ThongtinIn tt = Docthongtinin();
    // lan stays -1 until a build has succeeded; thu numbers the volumes given to the report from
    // 0.
    int lan = -1, thu = 0;
    qint64 sodong = 0;
    for (int i = 0; i < m_tap.size(); ++i) {
        if (!m_hop[i]->isChecked())
            continue;
        const TapNhatky &t = m_tap[i];
        if (t.lan != lan) {
            // A further build in the same print keeps the lines built.
            const auto lap = [&](QString *loi) {
                return lan < 0 ? Lapnhatkysocai(dk, Cotnhatky(m_ds, t.lan), &sodong, loi)
                               : Doicotnhatky(dk, Cotnhatky(m_ds, t.lan), loi);
            };
            // Only the first build fills sodong; later column changes are judged by that same
            // count.
            if (!Lapsoin(lap, [&] { return sodong == 0; }))
                return;
            lan = t.lan;
        }
        // Unticked only after a successful build, but before the preview: if the preview fails,
        // this box stays clear and the later ones keep their ticks.
        m_hop[i]->setChecked(false);
        if (!Datbaocaonhatky(report, t, tt, lc, rutgon(), thu++) || !runReportOrTell(report))
            return;
    }
}
