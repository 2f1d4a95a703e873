// Adding and editing a report in the budget report window: the entry
// commands, the unit, type and period boxes, the commands that take the
// figures or exchange the report, the notes editor, margin and column jumps.
#include "budget/ui/FrmNSCD.h"

#include "budget/NSCDEntryChecks.h"
#include "budget/NSCDRegister.h"
#include "budget/NSCDWorkTables.h"
#include "budget/ReportGrids.h"
#include "budget/ReportTypes.h"
#include "budget/ui/NSCDExchangeCommands.h"
#include "budget/ui/NSCDHeader.h"
#include "budget/ui/NSCDReportGrids.h"
#include "common/Dieukien.h"
#include "common/Dsthamkhao.h"
#include "common/FormState.h"
#include "common/SortKey.h"
#include "common/Thaychutat.h"
#include "common/ui/Chonthamkhao.h"
#include "common/ui/ThaychutatDieukhien.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include <functional>

namespace {
const QString kCRLF = QStringLiteral("\r\n");

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Forwards the focus and key events of a box to the window's handlers.
class BoxWatch : public QObject {
public:
    // Each callback may stay empty; eventFilter tests it before the call, so a watch sets just the
    // events it needs.
    std::function<void()> gotFocus, lostFocus, doubleClick;
    std::function<bool(int key)> key;   // true: the key was handled
    // The parent owns the watch, so callers can create one without keeping a pointer. A
    // QPlainTextEdit receives its mouse events on the viewport, so the filter goes there too;
    // without it double clicks on the notes would not arrive.
    BoxWatch(QWidget *box, QObject *parent) : QObject(parent)
    {
        box->installEventFilter(this);
        if (auto *text = qobject_cast<QPlainTextEdit *>(box))
            text->viewport()->installEventFilter(this);
    }

protected:
    // Focus events are passed on after the callback, so the box still draws its cursor and
    // selection. A double click with a callback, and a key the callback reports as handled, stop
    // here and do not reach the box.
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::FocusIn:
            if (gotFocus)
                gotFocus();
            break;
        case QEvent::FocusOut:
            if (lostFocus)
                lostFocus();
            break;
        case QEvent::MouseButtonDblClick:
            if (doubleClick) {
                doubleClick();
                return true;
            }
            break;
        case QEvent::KeyPress:
            if (key && key(static_cast<QKeyEvent *>(e)->key()))
                return true;
            break;
        default:
            break;
        }
        return false;
    }
};
} // namespace

// Builds the row of command buttons, the notes editor and the event wiring. m_header and m_grids
// must exist already, and m_Txtto must be created before watchHeader, which installs a watch on
// it.
void FrmNSCD::buildEntryCommands()
{
    auto *row = new QHBoxLayout;
    auto add = [&](const char *name, const QString &caption, void (FrmNSCD::*slot)()) {
        auto *b = new QPushButton(caption, this);
        // The object names matter: cmdAdd_Click, cmdsua_Click and setEntryCaptions find the
        // buttons by name to change their caption or enabled state.
        b->setObjectName(QLatin1String(name));
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    add("cmdAdd", QStringLiteral("&Nhập mới"), &FrmNSCD::cmdAdd_Click);
    add("cmdsua", QStringLiteral("&Sửa"), &FrmNSCD::cmdsua_Click);
    add("Cmdcapnhatdulieu", QStringLiteral("&Dữ liệu KT"), &FrmNSCD::Cmdcapnhatdulieu_Click);
    add("Cmdxuatfile", QStringLiteral("Gửi file BC"), &FrmNSCD::Cmdxuatfile_Click);
    add("Cmdnhapfile", QStringLiteral("Nhập file BC"), &FrmNSCD::Cmdnhapfile_Click);
    row->addStretch(1);
    // These three share one handler; each passes its own object name, and nhayCot picks the row or
    // column to jump to from that name.
    for (auto [name, caption] : {std::pair{"CmdSLcoban", "Số liệu cơ bản"}, {"Cmdthu", "Phần thu"}, {"Cmdchi", "Phần chi"}}) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, n = QString::fromLatin1(name)] { nhayCot(n); });
    }
    // The cast needs the window's top layout to be a box layout; index 1 puts the row after the
    // first item.
    static_cast<QBoxLayout *>(layout())->insertLayout(1, row);

    // The notes editor shares its parent with m_grids, so moGhichu can lay it exactly over the
    // grids by copying their geometry.
    m_Txtto = new QPlainTextEdit(m_grids->parentWidget());
    m_Txtto->setObjectName(QStringLiteral("Txtto"));
    m_Txtto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_Txtto->hide();
    watchHeader();
    installCellRules();
    installKeys();
}

// One button does two jobs: with the received book it takes the accounting figures, otherwise it
// consolidates reports. The branches are in Cmdcapnhatdulieu_Click; this must be called again when
// the book changes, or the caption no longer fits.
void FrmNSCD::setEntryCaptions()
{
    if (auto *b = findChild<QPushButton *>(QStringLiteral("Cmdcapnhatdulieu")))
        b->setText(m_ctx.receivedBook() ? QStringLiteral("&Dữ liệu KT") : QStringLiteral("&T.hợp BC"));
}

// Connects the header's boxes to the handlers below. The boxes are looked up by object name and
// used without a null test, so the names here must match those the header creates.
void FrmNSCD::watchHeader()
{
    auto *unit = m_header->findChild<QLineEdit *>(QStringLiteral("Mtxttendonvi"));
    // The box stays writable in view mode as well, because there it serves as a search field for
    // the register.
    unit->setReadOnly(false);
    auto *w = new BoxWatch(unit, this);
    w->gotFocus = [this] { Mtxttendonvi_GotFocus(); };
    w->lostFocus = [this] { Mtxttendonvi_LostFocus(); };
    w->key = [this](int key) {
        if (key == Qt::Key_F5) {
            chonDonvi();
            return true;
        }
        // Enter does the same as leaving the box. The later real loss of focus finds the text
        // equal to m_Trangthai, or the search already done, and so has nothing new to expand.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Mtxttendonvi_LostFocus();
            return true;
        }
        return false;
    };
    // Abbreviations of the block and the superior's name.
    const std::pair<const char *, std::function<void(QLineEdit *)>> expand[] = {
        {"Txtkhoidonvi", [](QLineEdit *b) { Thaychutat(b, PhimTaicho, ds().Dskhoidonvi, QStringLiteral("khoidonvi"), {}); }},
        {"TxttencaptrenTT", [](QLineEdit *b) { Thaychutat(b, PhimTaicho, ds().Dschutat, QStringLiteral("chudu"), {}); }}};
    for (const auto &[name, run] : expand) {
        auto *box = m_header->findChild<QLineEdit *>(QLatin1String(name));
        auto *watch = new BoxWatch(box, this);
        // The text at the time of entry is held in a shared string, because the two callbacks
        // outlive this loop and both need the same copy.
        auto entered = std::make_shared<QString>();
        watch->gotFocus = [box, entered] { *entered = box->text(); };
        // The abbreviation is expanded only while a report is entered or edited, and only if the
        // text differs from that at entry by more than case. Simply tabbing through leaves the box
        // alone.
        watch->lostFocus = [this, box, entered, run] {
            if (!m_ctx.viewing() && !same(*entered, box->text()))
                run(box);
        };
    }
    // A second watch on this box, beside the one from the loop. That one has no key callback and
    // lets keys through, so the two do not get in each other's way.
    auto *superior = m_header->findChild<QLineEdit *>(QStringLiteral("TxttencaptrenTT"));
    (new BoxWatch(superior, this))->key = [this, superior](int key) {
        if (key != Qt::Key_F5 || m_ctx.viewing())
            return false;
        superior->setText(m_ctx.profile.tencaptrenTT);
        return true;
    };
    for (const char *name : {"Txtthuyetminh", "Txtnhanxet"}) {
        auto *note = m_header->findChild<QPlainTextEdit *>(QLatin1String(name));
        (new BoxWatch(note, this))->doubleClick = [this, n = QString::fromLatin1(name)] { moGhichu(n); };
    }
    (new BoxWatch(m_Txtto, this))->lostFocus = [this] { dongGhichu(); };
    (new BoxWatch(m_header->findChild<QLineEdit *>(QStringLiteral("Txtmargin")), this))->lostFocus = [this] {
        Txtmargin_LostFocus();
    };
    auto *types = m_header->findChild<QComboBox *>(QStringLiteral("Combotenloaibaocao"));
    // activated comes from a choice by the user, not from setCurrentIndex, so a handler can put
    // the list back to its old entry without being called again.
    connect(types, &QComboBox::activated, this, [this, types](int i) { Combotenloaibaocao_Click(types->itemText(i)); });
    auto *periods = m_header->findChild<QComboBox *>(QStringLiteral("Combotenkybaocao"));
    connect(periods, &QComboBox::activated, this, [this, periods](int i) { Combotenkybaocao_Click(periods->itemText(i)); });
}

// Carries the header from the boxes into the context, then lets the session write the new report's
// header. The checks and session jobs read the context, so code that changes a box, or puts an old
// value back, must call this before relying on them.
void FrmNSCD::docTieude()
{
    auto text = [this](const char *name) { return m_header->findChild<QLineEdit *>(QLatin1String(name))->text(); };
    m_ctx.header = m_header->values();
    m_ctx.Txtloaibaocao = text("Txtloaibaocao");
    m_ctx.Txtkybaocao = text("Txtkybaocao");
    m_ctx.Mtxttendonvi = text("Mtxttendonvi");
    m_ctx.MtxtMadonvi = text("MtxtMadonvi");
    m_ctx.CheckDaduyet = m_header->findChild<QCheckBox *>(QStringLiteral("CheckDaduyet"))->isChecked();
    QString error;
    if (!m_session.writeNewHeader(&error))
        Hienthongbao(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + error, QStringLiteral("ok"));
}

// Switches just the approval check and the unit type box; call it with true on entering or editing
// and with false on cancelling.
void FrmNSCD::setEntryBoxes(bool editing)
{
    m_header->findChild<QCheckBox *>(QStringLiteral("CheckDaduyet"))->setEnabled(editing);
    m_header->findChild<QLineEdit *>(QStringLiteral("Txtloaidonvi"))->setReadOnly(!editing);
}

// Builds the lines of the report being entered or edited and shows them. Returns false, with the
// user told, when they cannot be built, and then the grid is left as it was. The header is read
// first because the session builds from the context.
bool FrmNSCD::Taobangtamchitieu()
{
    docTieude();
    repaint();
    // Only an edit passes a stored report: editing report 57 passes 57, while a new report passes
    // 0. The mode must therefore be "sua" before this is called for an edit.
    const qint64 id = m_ctx.isMode("sua") ? m_IDhientai : 0;
    const WorkTablesResult r = m_session.buildLines(id);
    if (!r.error.isEmpty()) {
        Hienthongbao(QStringLiteral("Không tạo được bảng tạm của báo cáo: ") + r.error, QStringLiteral("ok"));
        return false;
    }
    showWorkLines();
    // Lines outside the index are reported with their count but do not make the build fail.
    if (r.dongNgoaiMucluc > 0)
        Hienthongbao(thongbaoDongNgoaiMucluc(r.dongNgoaiMucluc), QStringLiteral("ok"));
    return true;
}

// Opens the work lines, binds them to the grid that suits the report type and records that grid's
// name in Tenluoihientai, which other handlers compare. A failed open is told, and the grid is
// still set up.
void FrmNSCD::showWorkLines()
{
    if (QString error; !m_session.openWork(&error))
        Hienthongbao(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + error, QStringLiteral("ok"));
    m_ctx.Tenluoihientai = m_grids->show(m_ctx.Txtloaibaocao, &m_lines, mauLuoi(m_ctx.Txtkieudulieu));
    // No row is chosen when there is no grid or no line, nor for a new report, where the focus and
    // position are left alone.
    QTableView *g = m_grids->shown();
    if (!g || m_lines.recordCount() == 0 || m_ctx.isMode("nap"))
        return;
    // An edited report opens on its last line; the consolidated ones on item 22.
    int at = m_lines.recordCount() - 1;
    const QString t = m_ctx.Txtloaibaocao;
    const bool on22 = laLoai(t, QStringLiteral("B15-")) || laLoai(t, QStringLiteral("B08-"))
                      || laLoai(t, QStringLiteral("B15c")) || laLoai(t, QStringLiteral("B08c"));
    // Example: of 40 lines, at starts as 39. If a B15 or B08 type has masomuc 22 in row 21, at
    // becomes 21; if it has none, the last line stays chosen.
    if (on22 && m_lines.findFirst(QStringLiteral("masomuc"), QStringLiteral("22")))
        at = m_lines.bookmark();
    // Recordset and grid are moved together, the bookmark serving as the model row; code reading
    // the current line would otherwise disagree with the row on screen.
    m_lines.setBookmark(at);
    g->setCurrentIndex(g->model()->index(at, 0));
    g->scrollTo(g->currentIndex(), on22 ? QAbstractItemView::PositionAtTop : QAbstractItemView::EnsureVisible);
}

// Starts a new report in view mode and cancels it in mode "nap"; in mode "sua" it does nothing.
// Starting remembers the current report, clears the header, switches mode and buttons, and then
// builds the lines.
void FrmNSCD::cmdAdd_Click()
{
    auto *add = findChild<QPushButton *>(QStringLiteral("cmdAdd"));
    auto *typeBox = m_header->findChild<QLineEdit *>(QStringLiteral("Txtloaibaocao"));
    auto *unit = m_header->findChild<QLineEdit *>(QStringLiteral("Mtxttendonvi"));
    const bool received = m_ctx.receivedBook();
    if (!m_ctx.viewing()) {
        if (!m_ctx.isMode("nap"))
            return;
        // "&Huỷ nhập": back to the report that was current, nothing stored.
        setMode(QStringLiteral("xem"));
        setEntryBoxes(false);
        // With an empty register there is no row to return to, so the display is just refreshed.
        if (m_register.recordCount() == 0)
            return Data1_Reposition();
        // Goes back by id, not by row number, and falls to the last row if that id is gone. An id
        // below 1 means no report was current, and then row 0 is shown.
        if (m_IDhientai >= 1 && !m_register.findFirst(QStringLiteral("id"), m_IDhientai))
            m_register.moveLast();
        moveTo(m_IDhientai >= 1 ? m_register.bookmark() : 0);
        return;
    }
    if (!m_ctx.Duocsua)
        return;
    const int count = m_register.recordCount();
    if (typeBox->text().trimmed().isEmpty()) {
        if (count > 0) {
            Hienthongbao(QStringLiteral("Phải chọn loại báo cáo cho báo cáo mới"), QStringLiteral("ok"));
            typeBox->setFocus();
        } else {
            // With no report to copy the type from, a default comes from the list of types: entry
            // 1 for received reports, entry 2 for summaries when Dungtaikhoan is set, entry 27
            // otherwise.
            const int slot = received ? 1 : m_ctx.Dungtaikhoan ? 2 : 27;
            typeBox->setText(Tenloaibaocao().at(slot));
        }
    }
    unit->setFocus();
    unit->clear();
    // Everything needed from the current report is taken now, before startNew and the mode change.
    // The id serves the cancel branch; the type, period and place names fill the new header
    // further down.
    m_IDhientai = currentId();
    m_remembered = count > 0 ? m_header->values() : NSCDHeaderText{};
    // The unit box has just been cleared, so the name is read from the register row.
    m_remembered.Txttendonvi = count > 0 ? m_register.value(QStringLiteral("tendonvi")).toString() : QString();
    m_Kybaocaocu = count > 0 ? m_register.value(QStringLiteral("kybaocao")).toString() : QString();
    m_Loaibaocaocu = count > 0 ? m_register.value(QStringLiteral("loaibaocao")).toString() : QString();

    QString error;
    // The mode changes only after this has succeeded; on failure the window is still in view mode.
    if (!m_session.startNew(&error)) {
        Hienthongbao(QStringLiteral("Không tạo được bảng tạm của báo cáo: ") + error, QStringLiteral("ok"));
        return;
    }
    setMode(QStringLiteral("nap"));
    m_stateLabel->setText(received ? QStringLiteral("Nhập báo cáo mới") : QStringLiteral("Tổng hợp báo cáo mới"));
    QPalette p = m_stateLabel->palette();
    p.setColor(QPalette::Window, QColor(255, 0, 0));
    p.setColor(QPalette::WindowText, QColor(255, 255, 0));
    m_stateLabel->setPalette(p);
    m_stateLabel1->setPalette(p);
    add->setText(QStringLiteral("&Huỷ nhập"));
    add->setEnabled(true);
    for (const char *on : {"cmdUpdate", "Cmdcapnhatdulieu"})
        if (auto *b = findChild<QWidget *>(QLatin1String(on)))
            b->setEnabled(true);
    for (const char *off : {"cmdsua", "cmdclose", "Cmdin", "Cmdchuyenchedo", "cmdchon", "Cmdnhapfile", "Cmdxuatfile"})
        if (auto *b = findChild<QWidget *>(QLatin1String(off)))
            b->setEnabled(false);

    // The new report's header: the type, period and place of the report that was current.
    if (typeBox->text().trimmed().isEmpty() && !m_Loaibaocaocu.isEmpty())
        typeBox->setText(m_Loaibaocaocu);
    // A fresh header leaves each field empty except the two place names, so the previous unit's
    // details cannot slip into the new report.
    NSCDHeaderText fresh;
    fresh.TxtTendonvicap2 = m_remembered.TxtTendonvicap2;
    fresh.TxtTendonvicap3 = m_remembered.TxtTendonvicap3;
    m_header->setValues(fresh);
    m_header->findChild<QLineEdit *>(QStringLiteral("Txtkybaocao"))->setText(m_Kybaocaocu);
    m_header->findChild<QCheckBox *>(QStringLiteral("CheckDaduyet"))->setChecked(false);
    setEntryBoxes(true);
    if (received)
        m_header->findChild<QLineEdit *>(QStringLiteral("MtxtMadonvi"))->clear();
    // Must come last: it reads the boxes into the context, so type, period and header have to be
    // in place, and it needs mode "nap" so that no stored report is loaded.
    Taobangtamchitieu();
}

// Starts an edit in view mode and cancels it in mode "sua". It does nothing for an empty register,
// during the entry of a new report, or without Duocsua.
void FrmNSCD::cmdsua_Click()
{
    if (m_register.recordCount() == 0)
        return;
    auto *sua = findChild<QPushButton *>(QStringLiteral("cmdsua"));
    if (m_ctx.isMode("sua")) {
        // "&Huỷ sửa": the typed header is dropped, the stored report untouched.
        setMode(QStringLiteral("xem"));
        setEntryBoxes(false);
        Data1_Reposition();
        return;
    }
    if (!m_ctx.viewing() || !m_ctx.Duocsua)
        return;
    // Taobangtamchitieu loads the lines of m_IDhientai, so the id is set before it is called.
    m_IDhientai = currentId();
    m_ctx.IDbaocao = m_IDhientai;
    // The mode is written directly because Taobangtamchitieu looks at it to choose the id. setMode
    // follows once the lines exist, and a failure puts "xem" back.
    m_ctx.Txtchedorieng = QStringLiteral("sua");
    // The work tables first: a report whose lines cannot be built is not edited.
    if (!Taobangtamchitieu()) {
        m_ctx.Txtchedorieng = QStringLiteral("xem");
        Data1_Reposition();
        return;
    }
    setMode(QStringLiteral("sua"));
    const bool received = m_ctx.receivedBook();
    m_stateLabel->setText(received ? QStringLiteral("Sửa báo cáo") : QStringLiteral("Sửa báo cáo tổng hợp"));
    QPalette p = m_stateLabel->palette();
    p.setColor(QPalette::Window, QColor(255, 0, 0));
    p.setColor(QPalette::WindowText, QColor(255, 255, 0));
    m_stateLabel->setPalette(p);
    m_stateLabel1->setPalette(p);
    sua->setText(QStringLiteral("&Huỷ sửa"));
    for (const char *on : {"cmdUpdate", "cmdsua", "Cmdcapnhatdulieu"})
        if (auto *b = findChild<QWidget *>(QLatin1String(on)))
            b->setEnabled(true);
    for (const char *off : {"cmdAdd", "cmdclose", "Cmdin", "Combotenloaibaocao"})
        if (auto *b = findChild<QWidget *>(QLatin1String(off)))
            b->setEnabled(false);
    setEntryBoxes(true);
    // Other types are recalculated after loading and shown again, so the grid holds the
    // recalculated values; laNgang and B20- types keep their lines as built.
    if (!laNgang(m_ctx.Txtloaibaocao) && !laLoai(m_ctx.Txtloaibaocao, QStringLiteral("B20-"))) {
        m_session.recalcAll();
        showWorkLines();
    }
    m_header->findChild<QLineEdit *>(QStringLiteral("Mtxttendonvi"))->setFocus();
}

// Returns true, with the user told, when the check finds that the header on screen clashes with
// another report. Reading the boxes changes the context even on a refusal, so a caller that
// restores a box must run docTieude again.
bool FrmNSCD::trungBaocao()
{
    docTieude();
    NSCDContext ctx = m_ctx;
    // The id goes into a copy, so the check knows which report is being edited while
    // m_ctx.IDbaocao stays unchanged.
    if (ctx.isMode("sua"))
        ctx.IDbaocao = currentId();
    const QString message = trungBaocaoTrenManhinh(app().DulieuTCCD, ctx);
    if (message.isEmpty())
        return false;
    Hienthongbao(message, QStringLiteral("ok"));
    return true;
}

// Fills the reference figures, but only once type, unit and period are all given; until then the
// call does nothing. The grid is just repainted, so its current cell and scroll position stay.
void FrmNSCD::capnhatThamchieu(const QString &request)
{
    docTieude();
    if (!m_ctx.Txtloaibaocao.isEmpty() && !m_ctx.Mtxttendonvi.isEmpty() && !m_ctx.Txtkybaocao.isEmpty()) {
        m_session.fillReferences(request);
        if (QTableView *g = m_grids->shown())
            g->viewport()->update();
    }
}

// A chosen type means three things. While editing, the type is fixed and the choice is ignored. In
// view mode it jumps to the first report of that type. For a new report it checks for a duplicate,
// rebuilds the lines and fills the references.
void FrmNSCD::Combotenloaibaocao_Click(const QString &chosen)
{
    auto *typeBox = m_header->findChild<QLineEdit *>(QStringLiteral("Txtloaibaocao"));
    auto *unit = m_header->findChild<QLineEdit *>(QStringLiteral("Mtxttendonvi"));
    if (m_ctx.isMode("sua")) {
        typeBox->setFocus();
        return;
    }
    if (m_ctx.viewing()) {
        if (m_register.recordCount() == 0) {
            typeBox->setText(chosen);
            m_grids->Lammoiluoi(m_ctx.Tenluoihientai, false);
            return;
        }
        if (!same(chosen, typeBox->text())) {
            const int was = m_register.bookmark();
            // If no report has this type, the old position is restored, so moveTo shows the same
            // report again.
            if (!m_register.findFirst(QStringLiteral("loaibaocao"), chosen.trimmed()))
                m_register.setBookmark(was);
            moveTo(m_register.bookmark());
        }
    } else {
        const QString saved = typeBox->text();
        if (same(chosen, saved)) {
            unit->setFocus();
            return;
        }
        typeBox->setText(chosen);
        // A type accepted by laLoaiCanam gets the first period when none is given. This comes
        // before the duplicate check, which reads the period box.
        auto *period = m_header->findChild<QLineEdit *>(QStringLiteral("Txtkybaocao"));
        if (laLoaiCanam(chosen) && period->text().isEmpty())
            period->setText(Kybaocao().first());
        // The new type already stands in the box and the context by now; a refusal puts the old
        // text back and reads the boxes again so that both agree.
        if (trungBaocao()) {
            typeBox->setText(saved);
            docTieude();
            unit->setFocus();
            return;
        }
        if (!Taobangtamchitieu()) {
            typeBox->setText(saved);
            docTieude();
            return;
        }
        capnhatThamchieu(QStringLiteral("dutoan-sodu-muc4344-luyke"));
    }
    if (QTableView *g = m_grids->shown()) {
        const bool tscd = same(m_ctx.Tenluoihientai, QStringLiteral("DBGridchitietTSCD"));
        // A grid without a current cell reports row -1, which qMax turns into row 0. The cursor
        // goes to column 0 in DBGridchitietTSCD and to column 4 in the other grids.
        g->setCurrentIndex(g->model()->index(qMax(0, g->currentIndex().row()), tscd ? 0 : 4));
        if (tscd)
            g->setFocus();
    }
    unit->setFocus();
}

// The new period is put in the box first because trungBaocao reads the boxes. On a refusal the
// box, the list and the context all go back to the old period; if the list has no such entry,
// findText gives -1 and nothing is selected.
void FrmNSCD::Combotenkybaocao_Click(const QString &chosen)
{
    auto *period = m_header->findChild<QLineEdit *>(QStringLiteral("Txtkybaocao"));
    const QString saved = period->text();
    if (same(chosen, saved))
        return;
    period->setText(chosen);
    if (trungBaocao()) {
        period->setText(saved);
        auto *periods = m_header->findChild<QComboBox *>(QStringLiteral("Combotenkybaocao"));
        periods->setCurrentIndex(periods->findText(saved, Qt::MatchFixedString));
        docTieude();
        period->setFocus();
        return;
    }
    capnhatThamchieu(QStringLiteral("dutoan-sodu-muc4344-luyke"));
}

// Notes the box's name and text together with the register row. Mtxttendonvi_LostFocus compares
// both to tell whether the user typed something or the window moved to another report meanwhile.
void FrmNSCD::Mtxttendonvi_GotFocus()
{
    auto *unit = m_header->findChild<QLineEdit *>(QStringLiteral("Mtxttendonvi"));
    m_Trangthai = unit->objectName() + unit->text();
    unit->setSelection(0, unit->text().trimmed().size());
    m_Vitritimcu = m_register.bookmark();
}

void FrmNSCD::Mtxttendonvi_LostFocus()
{
    auto *unit = m_header->findChild<QLineEdit *>(QStringLiteral("Mtxttendonvi"));
    // Nothing is to be expanded when the name came from the F5 list, which has filled the header
    // already, or when the register has moved, since the box then shows another report's unit. The
    // marks are reset for the next visit.
    if (m_Chuoitim == QLatin1String("F5") || m_register.bookmark() != m_Vitritimcu) {
        m_Chuoitim.clear();
        m_Vitritimcu = m_register.bookmark();
        return;
    }
    if (same(unit->objectName() + unit->text(), m_Trangthai))
        return;
    Recordset &units = ds().Dsphongban;
    unit->setCursorPosition(unit->text().size());
    // Timthay is cleared first, so that afterwards it speaks for this expansion and not for an
    // earlier one.
    app().Timthay = false;
    Thaychutat(unit, PhimTaicho, units, QStringLiteral("tenphongban"), QStringLiteral("Maphongban"));
    if (app().Timthay) {
        // The expanded name becomes the remembered text, so leaving the box again does not repeat
        // the work.
        m_Trangthai = unit->objectName() + unit->text();
        if (!m_ctx.viewing()) {
            FormState &f = forms();
            // The found unit's fields travel through the shared form state: type in Ketqua5, block
            // in Ketqua6, code in Ketqua3 and matt in Ketqua4. Dienthongtindonvi reads them back
            // by the same numbers, so both places must change together.
            f.Ketqua5 = units.value(QStringLiteral("loaidonvi")).toString();
            f.Ketqua6 = units.value(QStringLiteral("khoidonvi")).toString();
            f.Ketqua3 = units.value(QStringLiteral("Maphongban")).toString();
            f.Ketqua4 = units.value(QStringLiteral("matt")).toString();
        }
    }
    // Called whether or not a unit was found: in view mode it searches the register, otherwise it
    // returns at once unless Timthay is set.
    Dienthongtindonvi();
    if (!m_ctx.viewing()) {
        Napthongtindonvi(app().DulieuHTTK, m_ctx.profile);
        docTieude();
        m_session.staffLine();
    }
}

// In view mode this searches the register for the typed name. Otherwise it copies the unit just
// found into the header, after the duplicate check, and refreshes the reference figures where the
// grid has them.
void FrmNSCD::Dienthongtindonvi()
{
    auto *unit = m_header->findChild<QLineEdit *>(QStringLiteral("Mtxttendonvi"));
    if (m_ctx.viewing()) {
        // The unit box searches the register: the typed words in this order.
        const QString typed = unit->text();
        // Typing "mam non" gives the pattern "*mam*non*", so other text may stand before, between
        // and after the words.
        m_Chuoitim = typed.trimmed().replace(QLatin1Char(' '), QLatin1Char('*'));
        const QString pattern = QStringLiteral("*") + m_Chuoitim + QStringLiteral("*");
        const int kept = m_register.bookmark();
        if (m_register.recordCount() > 0
            && m_register.findFirst([&](const Recordset &r) {
                   return matchesPattern(r.value(QStringLiteral("tendonvi")).toString(), pattern);
               }))
            moveTo(m_register.bookmark());
        else {
            m_register.setBookmark(kept);
            m_Chuoitim.clear();
            moveTo(kept);
        }
        m_Trangthai = unit->objectName() + typed;
        m_Vitritimcu = m_register.bookmark();
        // The typed words give way to the unit name of the report now on show, even when nothing
        // matched.
        unit->setText(m_header->values().Txttendonvi);
        return;
    }
    AppState &s = app();
    if (!s.Timthay)
        return;
    // The flag is used up here, so one found unit is applied once.
    s.Timthay = false;
    NSCDHeaderText h = m_header->values();
    if (trungBaocao()) {
        unit->setText(h.Txttendonvi);
        unit->setFocus();
        return;
    }
    const FormState &f = forms();
    h.Txttendonvi = unit->text();
    h.Txtloaidonvi = f.Ketqua5;
    h.Txtkhoidonvi = f.Ketqua6;
    h.Txtmadonvi = f.Ketqua3;
    h.txtmatt = f.Ketqua4;
    m_header->setValues(h);
    docTieude();
    static const char *const referenced[] = {"DBGridquyettoan", "DBGridquyettoanDVSN", "DBGridtonghopquyettoan",
                                             "DBGriddutoan", "DBGridtonghopdutoan"};
    const QString grid = m_ctx.Tenluoihientai;
    if (!m_ctx.receivedBook()
        || std::none_of(std::begin(referenced), std::end(referenced),
                        [&](const char *g) { return same(grid, QLatin1String(g)); }))
        return;
    // The two estimate grids ask for references with an empty request; the three settlement grids
    // name the parts they want.
    const bool estimate = same(grid, QStringLiteral("DBGriddutoan")) || same(grid, QStringLiteral("DBGridtonghopdutoan"));
    m_ctx.Khoathamchieu.clear();
    capnhatThamchieu(estimate ? QString() : QStringLiteral("dutoan-sodu-muc4344-luyke"));
}

// Opens the unit list, narrowed to names containing the typed text if there is any. View mode asks
// for the "dadung" list, entry and editing for "bangthamkhao". An empty Ketqua2 means nothing was
// chosen, and the box is left as it is.
void FrmNSCD::chonDonvi()
{
    auto *unit = m_header->findChild<QLineEdit *>(QStringLiteral("Mtxttendonvi"));
    const QString text = unit->text().trimmed();
    const Dieukien c1 = text.isEmpty() ? Dieukien() : Dieukien::chua(QStringLiteral("tenphongban"), Chuanhoachuoi(text));
    Chonthamkhao(QStringLiteral("bangphongban"), m_ctx.viewing() ? QStringLiteral("dadung") : QStringLiteral("bangthamkhao"),
                 c1, {}, {}, this, unit);
    const FormState &f = forms();
    if (f.Ketqua2.isEmpty())
        return;
    // While entering or editing, this mark makes the lost-focus handler skip the expansion of a
    // name that is already complete.
    m_Chuoitim = QStringLiteral("F5");
    unit->setText(f.Ketqua2);
    // Set by hand because no abbreviation was expanded; without it Dienthongtindonvi would return
    // before filling the header.
    app().Timthay = true;
    Dienthongtindonvi();
}

// Fills the report with figures: from the books for a received report, by consolidation for a
// summary. The profile is read again first because the checks, the messages and the header below
// use it. Every refusal returns before any figures are replaced.
void FrmNSCD::Cmdcapnhatdulieu_Click()
{
    if (!m_ctx.Duocsua)
        return;
    repaint();
    Napthongtindonvi(app().DulieuHTTK, m_ctx.profile);
    docTieude();
    const Hosodonvi &me = m_ctx.profile;
    if (const QString refusal = kiemtraCapnhatdulieu(m_ctx, me); !refusal.isEmpty()) {
        Hienthongbao(refusal, QStringLiteral("ok"));
        return;
    }
    const bool received = m_ctx.receivedBook();
    if (received) {
        QString message = thongbaoDulieuKT(me);
        const QString typed = m_ctx.Mtxttendonvi.trimmed();
        // The books hold the working unit's figures, so another name in the box matters. A new
        // report may go on after a yes and then takes the working unit's name; an edited one stops
        // with a hint to use F5 in the grid.
        if (!typed.isEmpty() && !same(typed, me.tendonvi)) {
            if (m_ctx.isMode("nap")) {
                message += kCRLF + QStringLiteral("Có muốn tiếp tục lập báo cáo cho ") + me.tendonvi
                           + QStringLiteral(" không?");
                if (Hienthongbao(message, QStringLiteral("yesno")) == QLatin1String("no"))
                    return;
            } else if (m_ctx.isMode("sua")) {
                message += kCRLF
                           + QStringLiteral("Đối với các báo cáo của đơn vị cấp dưới cần đưa con trỏ vào cột quyết "
                                            "toán và gõ phím F5 để cập nhật số liệu kế toán!");
                Hienthongbao(message, QStringLiteral("ok"));
                if (QTableView *g = m_grids->shown())
                    g->setFocus();
                return;
            }
        }
    }
    // The header becomes the working unit's, except a summary made for a unit named in it.
    const QString named = m_ctx.header.Txttendonvi.trimmed();
    // Example: a summary whose header names unit B while the profile is unit A keeps B. With an
    // empty name, or A itself, it gets A's details, as a received report does in each case.
    if (received || named.isEmpty() || same(named, me.tendonvi)) {
        NSCDHeaderText h = m_header->values();
        h.Txttendonvi = me.tendonvi;
        h.TxttencaptrenTT = me.tencaptrenTT;
        h.TxtTendonvicap2 = me.tentinhnganh;
        h.TxtTendonvicap3 = me.tenquanhuyen;
        h.Txtloaidonvi = me.loaidonvi;
        m_header->setValues(h);
        m_header->findChild<QLineEdit *>(QStringLiteral("Mtxttendonvi"))->setText(me.tendonvi);
        docTieude();
    }
    auto done = [this] { showWorkLines(); };
    if (!received) {
        m_session.consolidate();
        // The block the summary was made for, added to the unit's name.
        auto *unit = m_header->findChild<QLineEdit *>(QStringLiteral("Mtxttendonvi"));
        // consolidate may change the unit name in the context. The box must take it over before
        // docTieude runs, since that reads the box and would overwrite the new name with the old.
        if (unit->text() != m_ctx.Mtxttendonvi) {
            NSCDHeaderText h = m_header->values();
            h.Txttendonvi = m_ctx.Mtxttendonvi;
            m_header->setValues(h);
            unit->setText(m_ctx.Mtxttendonvi);
            docTieude();
        }
        return done();
    }
    // The type decides the way: Khoitao needs just the staff line, Khong has nothing to take and
    // says so, and Trich goes on to the checks and the books.
    switch (cachTrichdulieu(m_ctx.Txtloaibaocao)) {
    case CachTrich::Khoitao:
        m_session.staffLine();
        return done();
    case CachTrich::Khong:
        Hienthongbao(kKhongtrich, QStringLiteral("ok"));
        return;
    case CachTrich::Trich:
        break;
    }
    if (const QString refusal = kiemtraLoaidonvi(m_ctx.Txtloaibaocao, m_ctx.header.Txtloaidonvi); !refusal.isEmpty()) {
        Hienthongbao(refusal, QStringLiteral("ok"));
        return;
    }
    // Taking figures replaces the lines, so an edited report that has some asks first; a new
    // report is filled without a question.
    if (m_ctx.isMode("sua") && m_lines.recordCount() > 0
        && Hienthongbao(kHoiThaysolieu, QStringLiteral("yesno")) == QLatin1String("no"))
        return;
    repaint();
    m_session.takeFromBooks();
    done();
}

// The header and id are put into the context first, so the check and the export work on the report
// the register stands on.
void FrmNSCD::Cmdxuatfile_Click()
{
    if (!m_ctx.Duocsua)
        return;
    docTieude();
    m_ctx.IDbaocao = currentId();
    if (const QString missing = kiemtraGuifile(m_ctx.header.Txttendonvi, m_ctx.Txtloaibaocao); !missing.isEmpty()) {
        Hienthongbao(missing, QStringLiteral("ok"));
        return;
    }
    m_exchange->Cmdxuatfile_Click();
}

void FrmNSCD::Cmdnhapfile_Click()
{
    if (m_ctx.receivedBook() && m_ctx.Duocsua)
        m_exchange->Cmdnhapfile_Click();
}

// Lays the large editor over the grids with the text, cursor position and read-only state of the
// note that was double-clicked. In view mode the note can therefore be read at full size but not
// changed.
void FrmNSCD::moGhichu(const QString &noteBox)
{
    auto *note = m_header->findChild<QPlainTextEdit *>(noteBox);
    m_Txtto->setGeometry(m_grids->geometry());
    m_Txtto->setPlainText(note->toPlainText());
    QTextCursor c = m_Txtto->textCursor();
    // The position is set after the text, because setPlainText puts the cursor back to the start.
    c.setPosition(note->textCursor().position());
    m_Txtto->setTextCursor(c);
    m_Txtto->setReadOnly(note->isReadOnly());
    // dongGhichu learns from this which note to write back. The unit box uses the same field, but
    // Qt sends the editor's focus-out before the next box's focus-in, so the name is still there
    // when needed.
    m_Trangthai = noteBox;
    m_grids->Lammoiluoi(m_ctx.Tenluoihientai, false);
    m_Txtto->show();
    m_Txtto->raise();
    m_Txtto->setFocus();
}

// Runs when the large editor loses focus: it brings the grids back and, unless in view mode,
// returns text and cursor to the note and the context.
void FrmNSCD::dongGhichu()
{
    // Ends the call when the editor is already closed; a further focus event would otherwise write
    // its emptied text over the note.
    if (m_Txtto->isHidden())
        return;
    m_Txtto->hide();
    m_grids->Lammoiluoi(m_ctx.Tenluoihientai, true);
    if (!m_ctx.viewing()) {
        auto *note = m_header->findChild<QPlainTextEdit *>(
            m_Trangthai == QLatin1String("Txtthuyetminh") ? QStringLiteral("Txtthuyetminh") : QStringLiteral("Txtnhanxet"));
        note->setPlainText(m_Txtto->toPlainText());
        QTextCursor c = note->textCursor();
        c.setPosition(m_Txtto->textCursor().position());
        note->setTextCursor(c);
        note->setFocus();
        docTieude();
    }
    m_Txtto->clear();
}

void FrmNSCD::Txtmargin_LostFocus()
{
    auto *margin = m_header->findChild<QLineEdit *>(QStringLiteral("Txtmargin"));
    margin->setText(Sualemargin(margin->text()));
}

// Jumps to the part of the report a button names. Reports down the page move to a row, S83- and
// S84- ones to a column; for other laNgang types the grid just gets the focus.
void FrmNSCD::nhayCot(const QString &button)
{
    QTableView *g = m_grids->shown();
    const QString type = m_header->type();
    if (g && !laNgang(type) && m_lines.recordCount() > 0) {
        int row = 0;
        if (button != QLatin1String("CmdSLcoban")) {
            // The first line whose chitieu contains "thu" or "chi" is the target. If there is
            // none, row stays -1, the old line is restored and the grid does not move.
            const QString pattern = button == QLatin1String("Cmdthu") ? QStringLiteral("*thu*") : QStringLiteral("*chi*");
            row = -1;
            const int was = m_lines.bookmark();
            if (m_lines.findFirst([&](const Recordset &r) {
                    return matchesPattern(r.value(QStringLiteral("chitieu")).toString(), pattern);
                }))
                row = m_lines.bookmark();
            else
                m_lines.setBookmark(was);
        }
        if (row >= 0) {
            m_lines.setBookmark(row);
            // The column is kept, so the user stays in the same figure column; qMax covers a grid
            // without a current cell.
            g->setCurrentIndex(g->model()->index(row, qMax(0, g->currentIndex().column())));
            g->scrollTo(g->currentIndex(), row == 0 ? QAbstractItemView::EnsureVisible : QAbstractItemView::PositionAtTop);
        }
    } else if (g && (laLoai(type, QStringLiteral("S83-")) || laLoai(type, QStringLiteral("S84-")))) {
        // Basic figures start at column 2, receipts at 25 and expenses at 41; these follow the
        // column order of the S83- and S84- grids and must change with it.
        const int column = button == QLatin1String("CmdSLcoban") ? 2 : button == QLatin1String("Cmdthu") ? 25 : 41;
        g->setCurrentIndex(g->model()->index(qMax(0, g->currentIndex().row()), column));
        // The scrolling part starts at that column.
        g->horizontalScrollBar()->setValue(g->horizontalHeader()->sectionPosition(column)
                                           - g->horizontalHeader()->sectionPosition(0));
    }
    if (g)
        g->setFocus();
}
