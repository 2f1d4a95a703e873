/*
 * Runs the entry side of the budget report window: starting, editing, cancelling, filling and
 * exchanging a report. Buttons and header boxes are wired in the constructor; after that the mode
 * in the context (Xem for viewing, Nap for a new report, Sua for an edit) steers the handlers.
 * Typed header text reaches the context through ghiTieudetam, which therefore runs before checks
 * that read it; the session then fills the work lines, and showWorkLines puts them in the grid.
 * The add and edit buttons also cancel what they started, so their handlers test the mode first.
 */
#include "budget/ui/NSCDEntryCommands.h"

#include "budget/NSCDEntryChecks.h"
#include "budget/NSCDRegister.h"
#include "budget/NSCDSession.h"
#include "budget/ReportGrids.h"
#include "budget/ReportTypes.h"
#include "budget/ui/FrmNSCD.h"
#include "budget/ui/NSCDBoxWatch.h"
#include "budget/ui/NSCDExchangeCommands.h"
#include "budget/ui/NSCDHeader.h"
#include "budget/ui/NSCDNotes.h"
#include "budget/ui/NSCDReportGrids.h"
#include "budget/ui/NSCDUnitBox.h"
#include "common/Dsthamkhao.h"
#include "common/Thaychutat.h"
#include "common/ui/ThaychutatDieukhien.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <functional>
#include <memory>

namespace {
const QString kCRLF = QStringLiteral("\r\n");

// Ignores case but not spaces: "Abc" equals "ABC", while "Abc " does not, so a caller that wants
// spaces ignored trims first.
bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

// The window is the QObject parent and so deletes this object. Its layout and header must exist
// before construction, because the buttons and watches are attached to them at once.
NSCDEntryCommands::NSCDEntryCommands(FrmNSCD *window)
    : QObject(window), m_w(window), m_ctx(window->context()), m_session(window->session()),
      m_lines(window->session().rows()), m_register(window->registerRows()), m_header(window->header()),
      m_grids(window->grids())
{
    buildEntryCommands();
}

void NSCDEntryCommands::buildEntryCommands()
{
    auto *row = new QHBoxLayout;
    // The object name is more than a label: the click handlers look these buttons up again by name
    // to switch them on and off, so a renamed button has to be renamed in their lists too.
    auto add = [&](const char *name, const QString &caption, void (NSCDEntryCommands::*slot)()) {
        auto *b = new QPushButton(caption, m_w);
        b->setObjectName(QLatin1String(name));
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    add("cmdAdd", QStringLiteral("&Nhập mới"), &NSCDEntryCommands::cmdAdd_Click);
    add("cmdsua", QStringLiteral("&Sửa"), &NSCDEntryCommands::cmdsua_Click);
    add("Cmdcapnhatdulieu", QStringLiteral("&Dữ liệu KT"), &NSCDEntryCommands::Cmdcapnhatdulieu_Click);
    add("Cmdxuatfile", QStringLiteral("Gửi &file BC"), &NSCDEntryCommands::Cmdxuatfile_Click);
    add("Cmdnhapfile", QStringLiteral("Nhậ&p file BC"), &NSCDEntryCommands::Cmdnhapfile_Click);
    row->addStretch(1);
    for (auto [name, caption] : {std::pair{"CmdSLcoban", "Số liệu cơ bản"}, {"Cmdthu", "Phần thu"}, {"Cmdchi", "Phần chi"}}) {
        auto *b = new QPushButton(QString::fromUtf8(caption), m_w);
        b->setObjectName(QLatin1String(name));
        row->addWidget(b);
        // One lambda serves the three buttons. It keeps its own QString copy of the name, since
        // the loop variables are gone by the time of a click.
        connect(b, &QPushButton::clicked, this, [this, n = QString::fromLatin1(name)] { m_w->notes()->nhayCot(n); });
    }
    // Index 1 places the row right after the first item of the window's layout. The static_cast
    // holds only while that layout is a box layout.
    static_cast<QBoxLayout *>(m_w->layout())->insertLayout(1, row);
    watchHeader();
}

// The button does two jobs, so its caption follows the book: figures from the accounts for a
// received book, consolidation otherwise, the same split as in Cmdcapnhatdulieu_Click.
void NSCDEntryCommands::setEntryCaptions()
{
    if (auto *b = m_w->findChild<QPushButton *>(QStringLiteral("Cmdcapnhatdulieu")))
        b->setText(m_ctx.receivedBook() ? QStringLiteral("&Dữ liệu KT") : QStringLiteral("&T.hợp BC"));
}

void NSCDEntryCommands::watchHeader()
{
    // Abbreviations of the unit type, the block and the superior's name.
    const std::pair<const char *, std::function<void(QLineEdit *)>> expand[] = {
        {"Txtloaidonvi", [](QLineEdit *b) { Thaychutat(b, PhimTaicho, ds().Dsloaidonvi, QStringLiteral("loaidonvi"), {}); }},
        {"Txtkhoidonvi", [](QLineEdit *b) { Thaychutat(b, PhimTaicho, ds().Dskhoidonvi, QStringLiteral("khoidonvi"), {}); }},
        {"TxttencaptrenTT", [](QLineEdit *b) { Thaychutat(b, PhimTaicho, ds().Dschutat, QStringLiteral("chudu"), {}); }}};
    for (const auto &[name, run] : expand) {
        auto *box = m_header->findChild<QLineEdit *>(QLatin1String(name));
        auto *watch = new NSCDBoxWatch(box, this);
        auto entered = std::make_shared<QString>();
        // The text found on entry is shared by the two handlers, so that leaving the box can tell
        // whether it was changed. Entering on "abc" and leaving with "ABC" expands nothing;
        // leaving with "abd" does, unless the window is only viewing.
        watch->gotFocus = [box, entered](const QEvent *) { *entered = box->text(); };
        watch->lostFocus = [this, box, entered, run] {
            if (!m_ctx.viewing() && !same(*entered, box->text()))
                run(box);
        };
    }
    // A second watch on this box, next to the abbreviation one: F5 writes the superior's name from
    // the working unit's profile. Returning true swallows the key, while false lets the box handle
    // it as usual.
    auto *superior = m_header->findChild<QLineEdit *>(QStringLiteral("TxttencaptrenTT"));
    (new NSCDBoxWatch(superior, this))->key = [this, superior](int key) {
        if (key != Qt::Key_F5 || m_ctx.viewing())
            return false;
        superior->setText(m_ctx.profile.tencaptrenTT);
        return true;
    };
    auto *types = m_header->findChild<QComboBox *>(QStringLiteral("Combotenloaibaocao"));
    // Qt emits activated only for a choice made by the user. Setting the index from code, as
    // Combotenkybaocao_Click does when it refuses a period, does not start the handler again.
    connect(types, &QComboBox::activated, this, [this, types](int i) { Combotenloaibaocao_Click(types->itemText(i)); });
    auto *periods = m_header->findChild<QComboBox *>(QStringLiteral("Combotenkybaocao"));
    connect(periods, &QComboBox::activated, this, [this, periods](int i) { Combotenkybaocao_Click(periods->itemText(i)); });
}

// A QCheckBox has no read-only state, so it is disabled outside entry; the unit type becomes
// read-only instead, which leaves its text selectable.
void NSCDEntryCommands::setEntryBoxes(bool editing)
{
    m_header->findChild<QCheckBox *>(QStringLiteral("CheckDaduyet"))->setEnabled(editing);
    m_header->findChild<QLineEdit *>(QStringLiteral("Txtloaidonvi"))->setReadOnly(!editing);
}

// Builds the work lines for the header as it stands and shows them. False means that the build
// failed and the user has been told, so callers with something to undo must do so themselves.
bool NSCDEntryCommands::Taobangtamchitieu()
{
    m_w->ghiTieudetam();
    m_w->repaint();
    // Only an edit names a stored report, so both m_IDhientai and the mode Sua must be set before
    // the call. In Nap the member still holds the report to go back to after a cancel, and 0 is
    // passed instead.
    const qint64 id = m_ctx.mode() == NSCDMode::Sua ? m_IDhientai : 0;
    const WorkTablesResult r = m_session.buildLines(id);
    if (!r.error.isEmpty()) {
        Hienthongbao(QStringLiteral("Không tạo được bảng tạm của báo cáo: ") + r.error, QStringLiteral("ok"));
        return false;
    }
    showWorkLines();
    // This count only warns: the lines are already on show and the result stays true.
    if (r.dongNgoaiMucluc > 0)
        Hienthongbao(thongbaoDongNgoaiMucluc(r.dongNgoaiMucluc), QStringLiteral("ok"));
    return true;
}

void NSCDEntryCommands::showWorkLines()
{
    if (QString error; !m_session.openWork(&error))
        Hienthongbao(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + error, QStringLiteral("ok"));
    // The name of the grid chosen for the type is kept in the context, where
    // Combotenloaibaocao_Click uses it to pick the column for the cursor.
    m_ctx.Tenluoihientai = m_grids->show(m_ctx.Txtloaibaocao, &m_lines, mauLuoi(m_ctx.Txtkieudulieu));
    QTableView *g = m_grids->shown();
    if (!g || m_lines.recordCount() == 0 || m_ctx.mode() == NSCDMode::Nap)
        return;
    // An edited report opens on its last line; the consolidated ones on item 22.
    int at = m_lines.recordCount() - 1;
    const QString t = m_ctx.Txtloaibaocao;
    // With 40 lines the cursor normally goes to row 39, scrolled just into view. For these types,
    // if the line whose masomuc is 22 sits in row 12, it goes to row 12 at the top of the grid; if
    // there is no such line, row 39 stands.
    const bool on22 = laLoai(t, QStringLiteral("B15-")) || laLoai(t, QStringLiteral("B08-"))
                      || laLoai(t, QStringLiteral("B15c")) || laLoai(t, QStringLiteral("B08c"));
    if (on22 && m_lines.findFirst(QStringLiteral("masomuc"), QStringLiteral("22")))
        at = m_lines.bookmark();
    // The record cursor and the grid's current cell are set to the same row, so the two agree when
    // the user starts to type.
    m_lines.setBookmark(at);
    g->setCurrentIndex(g->model()->index(at, 0));
    g->scrollTo(g->currentIndex(), on22 ? QAbstractItemView::PositionAtTop : QAbstractItemView::EnsureVisible);
}

// Works as a switch: in Nap it cancels the new report, from viewing it starts one, and in Sua it
// does nothing. Starting remembers the current report first, then prepares the work tables,
// changes the mode, fills the header and builds the lines, in that order.
void NSCDEntryCommands::cmdAdd_Click()
{
    auto *add = m_w->findChild<QPushButton *>(QStringLiteral("cmdAdd"));
    auto *typeBox = m_header->findChild<QLineEdit *>(QStringLiteral("Txtloaibaocao"));
    auto *unit = m_header->findChild<QLineEdit *>(QStringLiteral("Mtxttendonvi"));
    const bool received = m_ctx.receivedBook();
    if (!m_ctx.viewing()) {
        if (m_ctx.mode() != NSCDMode::Nap)
            return;
        // "&Huỷ nhập": back to the report that was current, nothing stored.
        // The register is read again: another machine may have changed it.
        m_w->setMode(NSCDMode::Xem);
        setEntryBoxes(false);
        if (m_w->readRegisterAgain(m_IDhientai))
            return;
        if (m_register.recordCount() == 0)
            return m_w->Data1_Reposition();
        // If the remembered report is no longer in the register, the last one is shown instead. An
        // id below 1 means that no report was remembered, and row 0 is shown.
        if (m_IDhientai >= 1 && !m_register.findFirst(QStringLiteral("id"), m_IDhientai))
            m_register.moveLast();
        m_w->moveTo(m_IDhientai >= 1 ? m_register.bookmark() : 0);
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
            // The first report of an empty register gets a default type by its position in
            // Tenloaibaocao(): 1 for a received book, else 2 with Dungtaikhoan set, else 27.
            // Reordering that list changes these defaults.
            const int slot = received ? 1 : m_ctx.Dungtaikhoan ? 2 : 27;
            typeBox->setText(Tenloaibaocao().at(slot));
        }
    }
    unit->setFocus();
    unit->clear();
    m_IDhientai = m_w->currentReportId();
    // Taken before the header is overwritten below. With an empty register all of it stays blank,
    // so nothing is carried over; the unit's name comes from the register row, not from the boxes.
    m_remembered = count > 0 ? m_header->values() : NSCDHeaderText{};
    m_remembered.Txttendonvi = count > 0 ? m_register.value(QStringLiteral("tendonvi")).toString() : QString();
    m_Kybaocaocu = count > 0 ? m_register.value(QStringLiteral("kybaocao")).toString() : QString();
    m_Loaibaocaocu = count > 0 ? m_register.value(QStringLiteral("loaibaocao")).toString() : QString();

    QString error;
    // Comes before the change of mode, so that a failure leaves the window in viewing mode.
    if (!m_session.startNew(&error)) {
        Hienthongbao(QStringLiteral("Không tạo được bảng tạm của báo cáo: ") + error, QStringLiteral("ok"));
        return;
    }
    m_w->setMode(NSCDMode::Nap);
    m_w->showEditing(received ? QStringLiteral("Nhập báo cáo mới") : QStringLiteral("Tổng hợp báo cáo mới"));
    add->setText(QStringLiteral("&Huỷ nhập"));
    add->setEnabled(true);
    for (const char *on : {"cmdUpdate", "Cmdcapnhatdulieu"})
        if (auto *b = m_w->findChild<QWidget *>(QLatin1String(on)))
            b->setEnabled(true);
    // The mode sets the others ("Nhập file BC" stays on without double-entry accounts).
    for (const char *off : {"cmdsua", "cmdclose", "Cmdin"})
        if (auto *b = m_w->findChild<QWidget *>(QLatin1String(off)))
            b->setEnabled(false);

    // The new report's header: the type, period and place of the report that was current.
    if (typeBox->text().trimmed().isEmpty() && !m_Loaibaocaocu.isEmpty())
        typeBox->setText(m_Loaibaocaocu);
    // Starts blank, so apart from the two place names copied here no other remembered header field
    // reaches the new report.
    NSCDHeaderText fresh;
    fresh.TxtTendonvicap2 = m_remembered.TxtTendonvicap2;
    fresh.TxtTendonvicap3 = m_remembered.TxtTendonvicap3;
    m_header->setValues(fresh);
    m_header->findChild<QLineEdit *>(QStringLiteral("Txtkybaocao"))->setText(m_Kybaocaocu);
    m_header->findChild<QCheckBox *>(QStringLiteral("CheckDaduyet"))->setChecked(false);
    setEntryBoxes(true);
    if (received)
        m_header->findChild<QLineEdit *>(QStringLiteral("MtxtMadonvi"))->clear();
    // The build writes the header boxes to the context itself, so type and period have to be in
    // their boxes by now, and the mode has to be Nap for it to start without a stored id.
    Taobangtamchitieu();
    m_w->unitBox()->addBegan();
}

// Also a switch: in Sua it cancels and shows the stored report again, from viewing it starts an
// edit if Duocsua allows, and in Nap it does nothing.
void NSCDEntryCommands::cmdsua_Click()
{
    if (m_register.recordCount() == 0)
        return;
    auto *sua = m_w->findChild<QPushButton *>(QStringLiteral("cmdsua"));
    if (m_ctx.mode() == NSCDMode::Sua) {
        // "&Huỷ sửa": the typed header is dropped, the stored report untouched.
        m_w->setMode(NSCDMode::Xem);
        setEntryBoxes(false);
        m_w->Data1_Reposition();
        return;
    }
    if (!m_ctx.viewing() || !m_ctx.Duocsua)
        return;
    m_IDhientai = m_w->currentReportId();
    m_ctx.IDbaocao = m_IDhientai;
    // At first only the context changes mode, because Taobangtamchitieu passes the report's id
    // only in Sua. The window's own setMode follows once the lines are built, so a failure needs
    // just the context put back and the report shown again.
    m_ctx.setMode(NSCDMode::Sua);
    // The work tables first: a report whose lines cannot be built is not edited.
    if (!Taobangtamchitieu()) {
        m_ctx.setMode(NSCDMode::Xem);
        m_w->Data1_Reposition();
        return;
    }
    m_w->setMode(NSCDMode::Sua);
    const bool received = m_ctx.receivedBook();
    m_w->showEditing(received ? QStringLiteral("Sửa báo cáo") : QStringLiteral("Sửa báo cáo tổng hợp"));
    sua->setText(QStringLiteral("&Huỷ sửa"));
    for (const char *on : {"cmdUpdate", "cmdsua", "Cmdcapnhatdulieu"})
        if (auto *b = m_w->findChild<QWidget *>(QLatin1String(on)))
            b->setEnabled(true);
    // The list of types is off because an edited report keeps its type; Combotenloaibaocao_Click
    // refuses a choice in Sua as well.
    for (const char *off : {"cmdAdd", "cmdclose", "Cmdin", "Combotenloaibaocao"})
        if (auto *b = m_w->findChild<QWidget *>(QLatin1String(off)))
            b->setEnabled(false);
    setEntryBoxes(true);
    // The lines were first shown before this recalculation, so they have to be shown again to
    // display its results.
    if (tinhlaiKhiSua(m_ctx.Txtloaibaocao)) {
        m_session.recalcAll();
        showWorkLines();
    }
    m_header->findChild<QLineEdit *>(QStringLiteral("Mtxttendonvi"))->setFocus();
}

// Tells the user when the header clashes with a stored report and returns true. The context then
// already holds the refused text, so the caller must restore the box and call ghiTieudetam again.
bool NSCDEntryCommands::trungBaocao()
{
    m_w->ghiTieudetam();
    // Works on a copy, so the id of the report being edited reaches the check without changing the
    // window's context.
    NSCDContext ctx = m_ctx;
    if (ctx.mode() == NSCDMode::Sua)
        ctx.IDbaocao = m_w->currentReportId();
    const QString message = trungBaocaoTrenManhinh(app().DulieuTCCD, ctx);
    if (message.isEmpty())
        return false;
    Hienthongbao(message, QStringLiteral("ok"));
    return true;
}

// Fills the reference figures named in the request and redraws the grid. With tellMissing off, a
// header still lacking unit, type or period ends it quietly, so picking a type before typing the
// unit brings up no message.
void NSCDEntryCommands::capnhatThamchieu(const QString &request, bool tellMissing)
{
    m_w->ghiTieudetam();
    // Without unit, type or period the engine tells what is missing.
    if (!tellMissing && (m_ctx.Txtloaibaocao.isEmpty() || m_ctx.Mtxttendonvi.isEmpty() || m_ctx.Txtkybaocao.isEmpty()))
        return;
    m_session.fillReferences(request);
    if (QTableView *g = m_grids->shown())
        g->viewport()->update();
}

// The same choice acts by mode: an edit refuses it, viewing looks for a stored report of that
// type, and a new report changes type and has its lines built again.
void NSCDEntryCommands::Combotenloaibaocao_Click(const QString &chosen)
{
    auto *typeBox = m_header->findChild<QLineEdit *>(QStringLiteral("Txtloaibaocao"));
    auto *unit = m_header->findChild<QLineEdit *>(QStringLiteral("Mtxttendonvi"));
    if (m_ctx.mode() == NSCDMode::Sua) {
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
            // The position is kept because the search may fail; choosing a type with no stored
            // report then shows the same report again.
            const int was = m_register.bookmark();
            if (!m_register.findFirst(QStringLiteral("loaibaocao"), chosen.trimmed()))
                m_register.setBookmark(was);
            m_w->moveTo(m_register.bookmark());
        }
    } else {
        const QString saved = typeBox->text();
        if (same(chosen, saved)) {
            unit->setFocus();
            return;
        }
        typeBox->setText(chosen);
        auto *period = m_header->findChild<QLineEdit *>(QStringLiteral("Txtkybaocao"));
        // An empty period is filled with the first entry of Kybaocao() before the duplicate check,
        // so that the check compares a complete header.
        if (laLoaiCanam(chosen) && period->text().isEmpty())
            period->setText(Kybaocao().first());
        // Checked before the lines are rebuilt, so a refused type leaves the work lines as they
        // were. The old type goes back to the box and, through ghiTieudetam, to the context.
        if (trungBaocao()) {
            typeBox->setText(saved);
            m_w->ghiTieudetam();
            unit->setFocus();
            return;
        }
        if (!Taobangtamchitieu()) {
            typeBox->setText(saved);
            m_w->ghiTieudetam();
            return;
        }
        capnhatThamchieu(QStringLiteral("dutoan-sodu-muc4344-luyke"));
    }
    if (QTableView *g = m_grids->shown()) {
        const bool tscd = same(m_ctx.Tenluoihientai, QStringLiteral("DBGridchitietTSCD"));
        // The grid keeps its row. Without a current cell row() is -1, which qMax turns into row 0.
        // The cursor goes to column 4, or to column 0 in DBGridchitietTSCD.
        g->setCurrentIndex(g->model()->index(qMax(0, g->currentIndex().row()), tscd ? 0 : 4));
        if (tscd)
            g->setFocus();
    }
    unit->setFocus();
}

// Unlike a new type, a new period leaves the work lines in place and only fills the references
// again.
void NSCDEntryCommands::Combotenkybaocao_Click(const QString &chosen)
{
    auto *period = m_header->findChild<QLineEdit *>(QStringLiteral("Txtkybaocao"));
    const QString saved = period->text();
    if (same(chosen, saved))
        return;
    period->setText(chosen);
    if (trungBaocao()) {
        period->setText(saved);
        auto *periods = m_header->findChild<QComboBox *>(QStringLiteral("Combotenkybaocao"));
        // The list is put back along with the box. The match ignores case; a saved period that is
        // not in the list gives -1, which leaves nothing selected.
        periods->setCurrentIndex(periods->findText(saved, Qt::MatchFixedString));
        m_w->ghiTieudetam();
        period->setFocus();
        return;
    }
    capnhatThamchieu(QStringLiteral("dutoan-sodu-muc4344-luyke"));
}

// Fills the report on entry from the accounts for a received book, or by consolidation for a
// summary. The checks come first, then the header takes the working unit's names, and only then
// are the lines filled, so a refusal by the first check leaves header and lines alone.
void NSCDEntryCommands::Cmdcapnhatdulieu_Click()
{
    if (!m_ctx.Duocsua)
        return;
    m_w->repaint();
    // The profile is loaded again before it is used: the checks, the messages and the header below
    // all read it through the reference me.
    Napthongtindonvi(app().DulieuHTTK, m_ctx.profile);
    m_w->ghiTieudetam();
    const Hosodonvi &me = m_ctx.profile;
    if (const QString refusal = kiemtraCapnhatdulieu(m_ctx, me); !refusal.isEmpty()) {
        Hienthongbao(refusal, QStringLiteral("ok"));
        return;
    }
    const bool received = m_ctx.receivedBook();
    if (received) {
        QString message = thongbaoDulieuKT(me);
        const QString typed = m_ctx.Mtxttendonvi.trimmed();
        // If unit A is typed while the working unit is B, a new report goes on for B unless the
        // user says no, whereas an edit stops here and moves to the grid. An empty name, or B
        // itself in other capitals, passes without a message.
        if (!typed.isEmpty() && !same(typed, me.tendonvi)) {
            if (m_ctx.mode() == NSCDMode::Nap) {
                message += kCRLF + QStringLiteral("Có muốn tiếp tục lập báo cáo cho ") + me.tendonvi
                           + QStringLiteral(" không?");
                if (Hienthongbao(message, QStringLiteral("yesno")) == QLatin1String("no"))
                    return;
            } else if (m_ctx.mode() == NSCDMode::Sua) {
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
    if (received || named.isEmpty() || same(named, me.tendonvi)) {
        NSCDHeaderText &h = m_ctx.header;
        h.Txttendonvi = m_ctx.Mtxttendonvi = me.tendonvi;
        h.TxttencaptrenTT = me.tencaptrenTT;
        h.TxtTendonvicap2 = me.tentinhnganh;
        h.TxtTendonvicap3 = me.tenquanhuyen;
        h.Txtloaidonvi = me.loaidonvi;
        // The boxes must show the new names before ghiTieudetam runs; the other way round, their
        // old text would overwrite what was just set in the context.
        m_header->showContext();
        m_w->ghiTieudetam();
    }
    auto done = [this] { showWorkLines(); };
    // A summary takes nothing from the accounts, so the choice of method and the unit type check
    // below do not concern it.
    if (!received) {
        m_session.consolidate();
        return done();
    }
    // Khoitao types get only their staff line, Khong types get a message and keep their lines, and
    // Trich types go on to the unit type check and the accounts.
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
    // Only an edit that already has lines asks before its figures are replaced; a new report goes
    // straight on.
    if (m_ctx.mode() == NSCDMode::Sua && m_lines.recordCount() > 0
        && Hienthongbao(kHoiThaysolieu, QStringLiteral("yesno")) == QLatin1String("no"))
        return;
    m_w->repaint();
    m_session.takeFromBooks();
    done();
}

void NSCDEntryCommands::Cmdxuatfile_Click()
{
    if (!m_ctx.Duocsua)
        return;
    // The typed header must be in the context before the check, which reads unit and type from
    // there.
    m_w->ghiTieudetam();
    m_ctx.IDbaocao = m_w->currentReportId();
    if (const QString missing = kiemtraGuifile(m_ctx.header.Txttendonvi, m_ctx.Txtloaibaocao); !missing.isEmpty()) {
        Hienthongbao(missing, QStringLiteral("ok"));
        return;
    }
    m_w->exchangeCommands()->Cmdxuatfile_Click();
}

void NSCDEntryCommands::Cmdnhapfile_Click()
{
    if (!m_ctx.receivedBook() || !m_ctx.Duocsua)
        return;
    // The import shows the register again: the report being entered is dropped first, when the user agrees.
    if (!m_ctx.viewing()) {
        const bool adding = m_ctx.mode() == NSCDMode::Nap;
        if (Hienthongbao(adding ? QStringLiteral("Báo cáo đang nhập chưa ghi đĩa. Có huỷ nhập báo cáo này để nhập file "
                                                 "báo cáo không ?")
                                : QStringLiteral("Báo cáo đang sửa chưa ghi đĩa. Có huỷ sửa báo cáo này để nhập file "
                                                 "báo cáo không ?"),
                         QStringLiteral("yesno"))
            != QLatin1String("yes"))
            return;
        // Each handler cancels when called in its own mode, so this drops the entry just as its
        // button would.
        if (adding)
            cmdAdd_Click();
        else
            cmdsua_Click();
        // The import may start only from viewing mode, so the mode is tested again instead of
        // assuming that the cancel went through.
        if (!m_ctx.viewing())
            return;
    }
    m_w->exchangeCommands()->Cmdnhapfile_Click();
}
