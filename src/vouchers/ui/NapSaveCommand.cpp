#include "vouchers/ui/NapSaveCommand.h"

#include "common/FormState.h"
#include "common/ui/CellCommitDelegate.h"
#include "common/ui/Chonthamkhao.h"
#include "common/ui/MousePointer.h"
#include "common/ui/RuleRefusal.h"
#include "session/AppState.h"
#include "session/Thongbao.h"
#include "vouchers/NapRules.h"
#include "vouchers/Numbering.h"
#include "vouchers/PickFill.h"
#include "vouchers/VoucherLinesModel.h"
#include "vouchers/save/VoucherSave.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapBoxRules.h"
#include "vouchers/ui/NapBusinessPanels.h"
#include "vouchers/ui/NapLineEntry.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {
// The save's questions, with the pick of an asset from the assets in use.
class NapSaveDialog : public ChannelSaveDialog {
public:
    explicit NapSaveDialog(FrmNap *w) : m_w(w) {}
    qint64 pickAsset(qint64 idct) override
    {
        setNormalPointer();
        Chonthamkhao(QStringLiteral("BangloaiTS"), QStringLiteral("dadung"), {}, {}, {}, m_w, nullptr);
        setHourglass();
        if (forms().Ketqua1.compare(QLatin1String("TSCD"), Qt::CaseInsensitive) != 0)
            return 0;
        QString error;
        const qint64 key = Khoataisandachon(idct, &error);
        if (key <= 0)
            Hienthongbao(QStringLiteral("Không ghi được khoá liên kết của tài sản: ") + error);
        return key;
    }

private:
    FrmNap *m_w;
};
} // namespace

NapSaveCommand::NapSaveCommand(FrmNap *window) : QObject(window), m_w(window) {}

PanelInput NapSaveCommand::panelInput() const
{
    PanelInput p;
    const int n = forms().Chisodong;
    auto *panels = m_w->findChild<NapBusinessPanels *>();
    auto box = [&](const char *name, QString *text, bool *shown = nullptr) {
        if (QLineEdit *b = panels ? panels->el(name, n) : nullptr) {
            *text = b->text();
            if (shown)
                *shown = b->isVisibleTo(m_w);
        }
    };
    auto caption = [&](const char *name) {
        QLabel *l = panels ? panels->label(name, n) : nullptr;
        return l ? l->text() : QString();
    };
    box("Mtxtnguoigiaodich", &p.nguoigiaodich, &p.nguoigiaodichShown);
    box("Mtxtdiachidienthoai", &p.diachidienthoai);
    box("Mtxtnoidunggiaodich", &p.noidunggiaodich, &p.noidungShown);
    box("MtxtStrsotienvnd", &p.strsotienvnd);
    box("MtxtStrsotienvndthuathieu", &p.strsotienvndthuathieu, &p.thuathieuShown);
    box("MtxttaikhoanNH", &p.taikhoanNH, &p.taikhoanNHShown);
    box("Mtxttennganhang", &p.tennganhang);
    box("Mtxtmasonsnn", &p.masonsnn);
    box("MtxtSHtaikhoannganhangnoco", &p.SHtaikhoannganhangnoco, &p.SHnocoShown);
    box("Mtxttennganhangnoco", &p.tennganhangnoco);
    box("MtxtmucNSCD", &p.mucNSCD, &p.mucShown);
    box("MtxttieumucNSCD", &p.tieumucNSCD);
    box("MtxtchitieuNSCD", &p.chitieuNSCD);
    box("Mtxttendoituongnoco", &p.tendoituongnoco, &p.tendoituongShown);
    p.lblnguoigiaodich = caption("lblnguoigiaodich");
    p.lbltaikhoanNH = caption("lbltaikhoanNH");
    p.lbltaikhoanNHnoco = caption("lbltaikhoanNHnoco");
    p.lblmuc = caption("lblmuc");
    p.Manghiepvu = m_w->state().Manghiepvu;
    return p;
}

BusinessTemplate NapSaveCommand::businessTemplate(const QString &manv) const
{
    if (isEntering(m_w->state().Txtchedorieng)) {
        // The row chosen in the business list.
        auto *panels = m_w->findChild<NapBusinessPanels *>();
        if (const BusinessTemplate *t = panels ? panels->currentTemplate() : nullptr)
            return *t;
    }
    QVector<BusinessTemplate> rows;
    readBusinessTemplates(app().DulieuTCCD, 0, &rows);
    const BusinessTemplate *t = templateByCode(rows, manv);
    return t ? *t : BusinessTemplate();
}

SaveRequest NapSaveCommand::request() const
{
    auto text = [&](const char *name) {
        auto *b = m_w->findChild<QLineEdit *>(QLatin1String(name));
        return b ? b->text() : QString();
    };
    const NapState &st = m_w->state();
    SaveRequest r;
    r.mode = st.Txtchedorieng;
    VoucherHeader &h = r.header;
    if (!isEntering(r.mode) && m_w->list().count() > 0)
        m_w->list().current(&h);   // the voucher edited: its id and business
    if (isSummaryEdit(r.mode))
        h.id = st.IDctdangxem.trimmed().toLongLong();   // the voucher whose summary was opened
    h.loaict = text("TxtloaiCT").trimmed();
    h.sohieuct = text("txtSohieuct");
    h.ngayct = text("Txtngayct");
    h.Ngaynhap = text("Txtngaynhap");
    h.SoCTgoc = text("Txtsoctgoc");
    h.nguoigiaodich = text("Txtnguoigiaodich");
    h.Diachidienthoai = text("Txtdiachidienthoai");
    h.noidunggiaodich = text("Txtnoidunggiaodich");
    h.tennganhang = text("Txttennganhang");
    h.taikhoan = text("Txttaikhoan");
    h.makhobac = text("Txtmakhobac");
    h.masonsnn = text("Txtmasonsnn");
    r.soct = text("Txtsoct");
    auto *panels = m_w->findChild<NapBusinessPanels *>();
    QFrame *panel = panels ? panels->panel(forms().Chisodong) : nullptr;
    r.simplified = !r.settings.Dungtaikhoan && panel && panel->isVisibleTo(m_w);
    if (r.simplified) {
        r.panel = panelInput();
        r.business = businessTemplate(isEntering(r.mode) ? st.Manghiepvu : h.manv);
    }
    r.Quanhedacanhbao = st.Capdacanhbao;
    r.picked = st.UNCdalay;
    r.editBase = st.editBase;
    return r;
}

void NapSaveCommand::cmdUpdate_Click()
{
    const NapState &st = m_w->state();
    if (isViewing(st.Txtchedorieng))
        return;
    // Whatever way the command came, the box left and the cell being typed are finished first.
    auto *grid = m_w->findChild<NapLineGrid *>(QStringLiteral("DBGridchitietct"));
    auto *cells = grid ? qobject_cast<CellCommitDelegate *>(grid->itemDelegate()) : nullptr;
    const bool wasInGrid = grid && (grid->hasFocus() || (cells && cells->editor() && cells->editor()->hasFocus()));
    QPointer<QWidget> before = wasInGrid ? grid : QApplication::focusWidget();
    auto *update = m_w->findChild<QPushButton *>(QStringLiteral("cmdUpdate"));
    // A rule that did not keep the cell as typed, as this button took the
    // keyboard or as the cell is finished here, stops the save: the user
    // sees the line as it now stands and saves again.
    auto *entry = m_w->findChild<NapLineEntry *>();
    const int changes = entry ? entry->ruleChanges() : 0;
    const bool changedAsFocusCame = entry && entry->ruleChangedAsFocusWentTo(update);
    // So does a header box whose rule refused its text and took the keyboard back.
    auto *rules = m_w->findChild<NapBoxRules *>();
    if (rules && rules->ruleSentFocusBackAs(update))
        return;
    if (cells && cells->editor() && cells->editor()->isVisible())
        cells->closeOpenEditor(true);
    if (changedAsFocusCame || (entry && entry->ruleChanges() != changes)) {
        grid->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A save started while a box still holds the keyboard (not by a click or
    // its Alt+letter, which leave the box first): the box left here runs its
    // rule now, and a refusal stops this save too.
    const RefusalWatch leaving;
    update->setFocus();
    if ((rules && rules->ruleSentFocusBackAs(update)) || leaving.refused())
        return;
    setHourglass();
    NapSaveDialog dialog(m_w);
    const SaveRequest r = request();
    const SaveResult res = Ghichungtu(r, dialog);
    setNormalPointer();
    switch (res.outcome) {
    case SaveResult::Outcome::Saved:
        showSaved(res.id);
        break;
    case SaveResult::Outcome::NoLines:
        // The save becomes the cancel of the entry or the edit.
        if (auto *cancel = m_w->findChild<QPushButton *>(QLatin1String(isEntering(r.mode) ? "cmdAdd" : "cmdsua")))
            cancel->click();
        break;
    case SaveResult::Outcome::Refused:
    case SaveResult::Outcome::Failed:
        // The save's questions may have filled lines (a card picked): the
        // grid shows them as the next save will read them.
        if (entry && !r.simplified)
            entry->showWorkLines();
        backToEntry(res.line, before, update, !r.simplified);
        break;
    }
}

void NapSaveCommand::backToEntry(int line, QWidget *before, QWidget *update, bool lines)
{
    // The keyboard goes back where it was; a refused line is shown in the
    // grid, on the cell the cursor stood in; from the button, to the grid.
    auto *grid = m_w->findChild<NapLineGrid *>(QStringLiteral("DBGridchitietct"));
    QWidget *where = before && before != update && before->isVisible() && before->isEnabled() ? before : nullptr;
    if (grid && line >= 0) {
        const int column = grid->currentIndex().isValid() ? grid->currentIndex().column() : int(LineColumn::TKno);
        grid->setCurrentIndex(grid->lines()->index(line, column));
        where = grid;
    } else if (!where && lines) {
        where = grid;
    }
    if (where)
        where->setFocus(Qt::OtherFocusReason);
}

void NapSaveCommand::showSaved(qint64 id)
{
    NapState &st = m_w->entryState();
    const QString type = m_w->findChild<QLineEdit *>(QStringLiteral("TxtloaiCT"))->text();
    VoucherList &list = m_w->list();
    const VoucherListQuery query = st.Dachonloaict ? listQueryFor(st.Txtkiemtra, type) : list.query();
    if (!list.open(app().DulieuTCCD, query))
        Hienthongbao(dataAccessMessage(list.lastError()));
    else if (!list.findId(id))
        list.moveLast();
    st.DachonUNC = false;
    st.UNCdalay.clear();   // used by the saved voucher
    st.paymentOrderHolder->end();
    st.Dachonloaict = false;
    m_w->setMode(QStringLiteral("xem"));
    if (auto *add = m_w->findChild<QPushButton *>(QStringLiteral("cmdAdd")))
        add->setText(QStringLiteral("&Nhập mới"));
    if (auto *edit = m_w->findChild<QPushButton *>(QStringLiteral("cmdsua")))
        edit->setText(QStringLiteral("&Sửa"));
    m_w->Datchedochungtu(QStringLiteral("xem"));
}
