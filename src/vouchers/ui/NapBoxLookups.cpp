/*
 * Answers F5 on the window's boxes. install puts one event filter on the named line edits, the
 * filter turns a first press into pressF5, and boxLookup decides from the box, the mode and the
 * voucher type what the key does there. A pick runs through Chonthamkhao, and the choice is read
 * back from the shared FormState in Ketqua1 and Ketqua2. It is written to the boxes only while a
 * voucher is in entry, and the paths that keep the caret in place finish in commonEnd.
 */
#include "vouchers/ui/NapBoxLookups.h"

#include "common/FormState.h"
#include "common/ui/Chonthamkhao.h"
#include "common/ui/KeyWrite.h"
#include "session/AppState.h"
#include "vouchers/BoxLookup.h"
#include "vouchers/NapRules.h"
#include "vouchers/Numbering.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapBoxRules.h"
#include "vouchers/ui/NapBusinessPanels.h"
#include "vouchers/ui/NapLineDetail.h"

#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// Ketqua1 equal to this text means nothing was picked. An empty Ketqua1 therefore still counts as
// a choice.
const QString kNone = QStringLiteral("frmthamkhaodat");

bool isPanelBox(const QString &name)
{
    return name.startsWith(QLatin1String("Mtxt"));
}
} // namespace

NapBoxLookups::NapBoxLookups(FrmNap *window) : QObject(window), m_w(window) {}

void NapBoxLookups::install()
{
    // Only boxes that exist now are watched, so this has to run after the window's boxes are
    // built. Unnamed ones are passed over because the lookup goes by object name.
    for (QLineEdit *b : m_w->findChildren<QLineEdit *>())
        if (!b->objectName().isEmpty())
            b->installEventFilter(this);
}

bool NapBoxLookups::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    auto *b = qobject_cast<QLineEdit *>(watched);
    if (!b || key->key() != Qt::Key_F5)
        return false;
    // Returning true keeps the release from filters installed earlier, so the last key is noted
    // here; Diennguoigiaodich in NapBoxRules reads it when it is given no key.
    if (event->type() == QEvent::KeyRelease) {
        m_w->entryState().Maphimcuoi = Qt::Key_F5;
        return true;
    }
    // A held F5 is swallowed but opens no second list.
    if (!key->isAutoRepeat())
        pressF5(b, key->modifiers() == Qt::ShiftModifier);
    return true;
}

QLineEdit *NapBoxLookups::box(const QString &name) const
{
    if (isPanelBox(name)) {
        auto *panels = m_w->findChild<NapBusinessPanels *>();
        return panels ? panels->el(name.toLatin1().constData()) : nullptr;
    }
    return m_w->findChild<QLineEdit *>(name);
}

QString NapBoxLookups::boxText(const QString &name) const
{
    QLineEdit *b = box(name);
    return b ? b->text() : QString();
}

void NapBoxLookups::pressF5(QLineEdit *focus, bool shiftOnly)
{
    NapState &st = m_w->entryState();
    const QString name = focus->objectName();
    BoxLookupInput in;
    in.box = name;
    in.mode = st.Txtchedorieng;
    in.Manghiepvu = st.Manghiepvu;
    in.loaict = boxText(QStringLiteral("TxtloaiCT"));
    in.shiftOnly = shiftOnly;
    in.text = [this](const QString &n) { return boxText(n); };
    const BoxLookup look = boxLookup(in);
    const bool entry = isInEntry(st.Txtchedorieng);

    switch (look.action) {
    case LookupAction::Ignore:
        return;
    case LookupAction::NextNumber: {
        // Number and code are written together or not at all: when no number can be proposed, both
        // boxes keep their text.
        const ProposedNumber p = Taosohieuct(app().DulieuTCCD, -1, in.loaict.trimmed());
        if (p.ok) {
            keySetText(box(QStringLiteral("Txtsoct")), QString::number(p.soct));
            keySetText(box(QStringLiteral("txtSohieuct")), p.sohieuct);
        }
        return;
    }
    case LookupAction::Today:
        keySetText(focus, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        commonEnd(focus);
        return;
    case LookupAction::None:
        commonEnd(focus);
        return;
    case LookupAction::Pick:
        break;
    }

    // Remembers the text as it was before the list opened, under the box's name: "6000" in
    // TxtmucNSNN gives "TxtmucNSNN6000". NapBoxRules compares in this same form to see whether a
    // box has changed.
    st.Giatricu = name + focus->text();
    QLineEdit *payer = box(QStringLiteral("Txtnguoigiaodich"));
    QLineEdit *address = box(QStringLiteral("Txtdiachidienthoai"));
    if (look.payerToHeaderFirst && entry)
        keySetText(payer, focus->text());
    if (!look.budgetPart.isEmpty())
        app().Noidungthongbao = look.budgetPart;
    FormState &f = forms();
    // The choice goes into the boxes, then into grid cells of the line: the
    // strip must not show the half-written line over the boxes meanwhile.
    auto *detail = m_w->findChild<NapLineDetail *>();
    if (detail)
        detail->setHeld(true);
    Chonthamkhao(look.key, QStringLiteral("bangthamkhao"), look.c1, look.c2, look.c3, m_w, focus);
    if (detail)
        detail->setHeld(false);

    const bool chosen = f.Ketqua1 != kNone;
    // The choice is written only into a voucher being entered or edited.
    if (chosen && entry) {
        // Unit and UnitName return from inside the switch, so neither the balance check nor
        // commonEnd follows them; the other cases break and go on to both.
        switch (look.write) {
        case LookupWrite::Unit:
            unitFill();
            return;
        case LookupWrite::UnitName:
            keySetText(focus, f.Ketqua2);
            return;
        case LookupWrite::Party:
            keySetText(payer, f.Ketqua1);
            keySetText(address, f.Ketqua2);
            if (isPanelBox(name)) {
                keySetText(box(QStringLiteral("Mtxtnguoigiaodich")), payer->text());
                keySetText(box(QStringLiteral("Mtxtdiachidienthoai")), address->text());
            }
            break;
        case LookupWrite::PartyToCounterpart:
            keySetText(payer, f.Ketqua1);
            keySetText(address, f.Ketqua2);
            keySetText(focus, f.Ketqua1);
            break;
        case LookupWrite::Picker:
            if (!isPanelBox(name) && !name.startsWith(QLatin1String("Txtnguoi")))
                if (auto *rules = m_w->findChild<NapBoxRules *>())
                    rules->storeDetail();
            break;
        }
    }
    // Depends on entry alone, so the balance is checked even when the list was closed without a
    // choice.
    if (!look.balanceBox.isEmpty() && entry)
        if (auto *panels = m_w->findChild<NapBusinessPanels *>())
            panels->checkBalance(QStringLiteral("1121"), boxText(look.balanceBox), {});
    commonEnd(focus);
}

void NapBoxLookups::unitFill()
{
    FormState &f = forms();
    // Ketqua1 carries several fields in one text. It is split before it is cleared, and cleared so
    // that the packed text does not stay behind in the shared state.
    const UnitFill u = splitUnitFill(f.Ketqua1);
    f.Ketqua1.clear();
    const std::pair<const char *, QString> header[] = {
        {"Txtnguoigiaodich", f.Ketqua2}, {"Txtdiachidienthoai", u.address}, {"Txttaikhoan", u.account},
        {"Txttennganhang", u.bank},      {"Txtmasonsnn", u.budgetCode},     {"Txtmakhobac", u.treasury},
    };
    for (const auto &[name, text] : header)
        keySetText(box(QLatin1String(name)), text);
    // The panel copies from the header, so the header has to be filled first. Txtmakhobac is the
    // one header box of the six without a pair here.
    const char *const panel[][2] = {{"Mtxtnguoigiaodich", "Txtnguoigiaodich"},
                                    {"Mtxtdiachidienthoai", "Txtdiachidienthoai"},
                                    {"MtxttaikhoanNH", "Txttaikhoan"},
                                    {"Mtxttennganhang", "Txttennganhang"},
                                    {"Mtxtmasonsnn", "Txtmasonsnn"}};
    for (const auto &p : panel)
        keySetText(box(QLatin1String(p[0])), boxText(QLatin1String(p[1])));
}

void NapBoxLookups::commonEnd(QWidget *focus)
{
    FormState &f = forms();
    // Only this one mark is dropped; another value in Capnhatluoi stays for whoever set it.
    if (f.Capnhatluoi == QLatin1String("cancapnhatdbgrid"))
        f.Capnhatluoi.clear();
    if (focus)
        focus->setFocus();
    m_w->update();
}
