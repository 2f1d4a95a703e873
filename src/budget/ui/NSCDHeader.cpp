/*
 * Shows the header of one budget report and keeps it in step with an NSCDContext. The boxes are
 * filled from a register row, a saved NSCDHeaderText or the context itself; once bind has run, a
 * change in a bound box flows into the context, whether the user or code made it. boundBoxes and
 * boundNotes pair the boxes with their context fields and serve both directions. Several methods
 * find boxes by object name, so those names have to stay as they are.
 */
#include "budget/ui/NSCDHeader.h"

#include "budget/HeaderLengths.h"
#include "budget/ReportTypes.h"
#include "platform/db/Recordset.h"
#include "session/AppState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

NSCDHeader::NSCDHeader(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Framedonvi"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    m_loaibaocao = box("Txtloaibaocao", QStringLiteral("Loại báo cáo"), 0, 0, 3);
    m_types = new QComboBox(this);
    m_types->setObjectName(QStringLiteral("Combotenloaibaocao"));
    m_types->setMinimumWidth(160);
    grid->addWidget(m_types, 0, 4);
    m_kybaocao = box("Txtkybaocao", QStringLiteral("Kỳ báo cáo"), 0, 5);
    m_tendonvi = box("Mtxttendonvi", QStringLiteral("Tên đơn vị"), 1, 0, 3);
    m_madonvi = box("MtxtMadonvi", QStringLiteral("Mã ĐV"), 1, 5);
    m_loaidonvi = box("Txtloaidonvi", QStringLiteral("Loại đơn vị"), 2, 0);
    m_khoidonvi = box("Txtkhoidonvi", QStringLiteral("Khối đơn vị"), 2, 2, 2);
    m_captren = box("TxttencaptrenTT", QStringLiteral("Cấp trên TT"), 2, 5);
    m_cap2 = box("TxtTendonvicap2", QStringLiteral("Tỉnh, ngành"), 3, 0);
    m_cap3 = box("TxtTendonvicap3", QStringLiteral("Quận, huyện"), 3, 2, 2);
    m_loaiTS = box("TxtloaiTS", QStringLiteral("Loại TS"), 3, 5);
    m_daduyet = new QCheckBox(QStringLiteral("Chưa quyết toán"), this);
    m_daduyet->setObjectName(QStringLiteral("CheckDaduyet"));
    m_daduyet->setEnabled(false);
    grid->addWidget(m_daduyet, 1, 4);
    m_periods = new QComboBox(this);
    m_periods->setObjectName(QStringLiteral("Combotenkybaocao"));
    m_periods->addItems(Kybaocao());
    // Adding the periods selects the first one; -1 leaves the list blank until a period is known.
    m_periods->setCurrentIndex(-1);
    m_periods->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_periods->setMinimumContentsLength(12);
    grid->addWidget(m_periods, 0, 7, 1, 2);
    // The list shows the period the box holds, whoever set it.
    connect(m_kybaocao, &QLineEdit::textChanged, m_periods, [this](const QString &period) {
        // Case is ignored, and a period missing from the list gives -1, which blanks the list
        // while the box keeps its text.
        m_periods->setCurrentIndex(m_periods->findText(period, Qt::MatchFixedString));
    });
    // The unit type and the period wide enough for their usual texts.
    for (auto [edit, text] : {std::pair{m_loaidonvi, "Cơ sở HCSN địa phương"}, std::pair{m_kybaocao, "6 tháng cuối năm"}})
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString::fromUtf8(text)) + 16);
    m_types->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_types->setMinimumContentsLength(18);
    // Two hidden boxes carry values that are not on screen through the same binding as the visible
    // ones. showRow puts the unit name both here and in m_tendonvi, but typing in the visible box
    // does not change this one.
    m_tenbound = new QLineEdit(this);
    m_tenbound->setObjectName(QStringLiteral("Txttendonvi"));
    m_tenbound->hide();
    m_matt = new QLineEdit(this);
    m_matt->setObjectName(QStringLiteral("txtmatt"));
    m_matt->hide();
    m_margin = box("Txtmargin", QStringLiteral("Lề trên, lề dưới (mm)"), 3, 7);
    // Undoes the read-only state that box() gives. The margin is not bound to the context, and
    // neither showRow nor clearRow touches it, so it stays the same from one report to the next.
    m_margin->setReadOnly(false);
    m_margin->setMaxLength(2);
    m_margin->setText(QStringLiteral("10"));
    m_margin->setMaximumWidth(40);
    // The label takes the given column and the note starts in the next: column 5 with span 3 puts
    // the label in 5 and the note in 6 to 8.
    auto note = [&](const char *name, const QString &caption, int column, int span) {
        auto *label = new QLabel(caption, this);
        auto *edit = new QPlainTextEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setReadOnly(true);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit->setFixedHeight(44);
        // Tab leaves the note (its line breaks come from Enter).
        edit->setTabChangesFocus(true);
        grid->addWidget(label, 4, column);
        grid->addWidget(edit, 4, column + 1, 1, span);
        return edit;
    };
    m_thuyetminh = note("Txtthuyetminh", QStringLiteral("Thuyết minh"), 0, 3);
    m_nhanxet = note("Txtnhanxet", QStringLiteral("Nhận xét"), 5, 3);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(6, 2);
    // A text longer than its column is refused as it is typed: the level above checks these sizes.
    const QList<FieldDef> fields = app().DulieuTCCD.fields(QStringLiteral("baocaoNSCD"));
    for (const auto &[name, column] : oTieudeBaocao()) {
        // Searching by name works only after all the boxes are built, which is why this loop ends
        // the constructor.
        auto *edit = findChild<QLineEdit *>(name);
        const int size = doDaiCot(fields, column);
        // No box or no known size means no limit. A size of 50 gives ^.{0,50}$, where the dot also
        // matches line breaks. The validator holds back typing; text set from code is not cut.
        if (edit && size > 0)
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("^.{0,%1}$").arg(size), QRegularExpression::DotMatchesEverythingOption),
                edit));
    }
}

// Puts the label in the given column and the box in the next, over span columns. Column 0 with
// span 3 fills columns 0 to 3 and leaves 4 free for a list or check box. The grid must already be
// installed.
QLineEdit *NSCDHeader::box(const char *name, const QString &caption, int row, int column, int span)
{
    auto *grid = static_cast<QGridLayout *>(layout());
    auto *label = new QLabel(caption, this);
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    label->setBuddy(edit);
    // A text set by the window shows from its start.
    connect(edit, &QLineEdit::textChanged, edit, [edit] {
        // While the user types, moving the cursor would send each next character to the front, so
        // a focused box is left alone.
        if (!edit->hasFocus())
            edit->setCursorPosition(0);
    });
    grid->addWidget(label, row, column);
    grid->addWidget(edit, row, column + 1, 1, span);
    return edit;
}

// Puts a list directly beside an existing box, in the grid cells the box held. boxName must name a
// box that is still in the grid itself.
void NSCDHeader::attachList(const char *boxName, QWidget *list)
{
    auto *edit = findChild<QLineEdit *>(QLatin1String(boxName));
    auto *pair = new QWidget(this);
    auto *row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // replaceWidget hands back the old layout item, which the caller must delete. The box itself
    // survives and moves into the pair on the next line, where findChild still reaches it by name.
    delete layout()->replaceWidget(edit, pair);
    row->addWidget(edit, 1);
    row->addWidget(list);
}

// Links the header's widgets in reading order and then those in next, which must belong to the
// same window for setTabOrder to work. Names that are not found are skipped, so their neighbours
// are linked directly.
void NSCDHeader::chainTabs(const QList<QWidget *> &next)
{
    QList<QWidget *> chain;
    for (const char *name : {"Txtloaibaocao", "Combotenloaibaocao", "Txtkybaocao", "Combotenkybaocao", "Mtxttendonvi",
                             "CheckDaduyet", "MtxtMadonvi", "Txtloaidonvi", "Txtkhoidonvi", "TxttencaptrenTT", "TxtTendonvicap2",
                             "TxtTendonvicap3", "TxtloaiTS", "Txtmargin", "Txtthuyetminh", "Txtnhanxet"})
        if (auto *w = findChild<QWidget *>(QLatin1String(name)))
            chain << w;
    chain << next;
    // Each step links one neighbouring pair: A, B, C gives A to B, then B to C.
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

// r must stand on a record when this is called. A null field shows as empty text. After bind, each
// changed box also updates the context, so the context follows the row.
void NSCDHeader::showRow(const Recordset &r)
{
    auto text = [&](const char *field) { return r.value(QLatin1String(field)).toString(); };
    m_loaibaocao->setText(text("loaibaocao"));
    m_kybaocao->setText(text("kybaocao"));
    m_tendonvi->setText(text("tendonvi"));
    m_madonvi->setText(text("Madonvi"));
    m_loaidonvi->setText(text("loaidonvi"));
    m_khoidonvi->setText(text("khoidonvi"));
    m_captren->setText(text("tencaptrenTT"));
    m_cap2->setText(text("tendonvicap2"));
    m_cap3->setText(text("tendonvicap3"));
    m_loaiTS->setText(text("loaits"));
    // A null IDphongban converts to 0 and leaves the box unticked; any other number ticks it.
    m_daduyet->setChecked(r.value(QStringLiteral("IDphongban")).toLongLong() != 0);
    // The link from the period box is silent when its text did not change, so the list is set here
    // as well.
    m_periods->setCurrentIndex(m_periods->findText(m_kybaocao->text(), Qt::MatchFixedString));
    m_tenbound->setText(text("tendonvi"));
    m_matt->setText(text("matt"));
    m_thuyetminh->setPlainText(text("thuyetminh"));
    m_nhanxet->setPlainText(text("nhanxet"));
    // In view mode the type list points at the report's type.
    m_types->setCurrentIndex(m_types->findText(m_loaibaocao->text(), Qt::MatchFixedString));
    // Covers a box that has the focus, which the link made in box() leaves alone.
    for (QLineEdit *e : {m_loaibaocao, m_tendonvi, m_cap2, m_cap3, m_captren})
        e->setCursorPosition(0);
}

// Leaves the visible unit name, the unit code and the check box, which clearUnit handles. After
// bind, the context fields of the cleared boxes become empty too.
void NSCDHeader::clearRow()
{
    for (QLineEdit *e : {m_loaibaocao, m_kybaocao, m_loaidonvi, m_khoidonvi, m_captren, m_cap2, m_cap3, m_loaiTS,
                         m_tenbound, m_matt})
        e->clear();
    m_thuyetminh->clear();
    m_nhanxet->clear();
    m_periods->setCurrentIndex(-1);
    m_types->setCurrentIndex(-1);
}

// Each box is paired with a function that returns a reference into whichever context it is given.
// That lets bind write to the live context while showContext reads from a copy. A box added here
// takes part in both.
QList<std::pair<QLineEdit *, NSCDHeader::ContextText>> NSCDHeader::boundBoxes() const
{
    return {
        {m_loaibaocao, [](NSCDContext &c) -> QString & { return c.Txtloaibaocao; }},
        {m_kybaocao, [](NSCDContext &c) -> QString & { return c.Txtkybaocao; }},
        {m_tendonvi, [](NSCDContext &c) -> QString & { return c.Mtxttendonvi; }},
        {m_loaiTS, [](NSCDContext &c) -> QString & { return c.TxtloaiTS; }},
        {m_tenbound, [](NSCDContext &c) -> QString & { return c.header.Txttendonvi; }},
        {m_madonvi, [](NSCDContext &c) -> QString & { return c.header.Txtmadonvi; }},
        {m_matt, [](NSCDContext &c) -> QString & { return c.header.txtmatt; }},
        {m_loaidonvi, [](NSCDContext &c) -> QString & { return c.header.Txtloaidonvi; }},
        {m_khoidonvi, [](NSCDContext &c) -> QString & { return c.header.Txtkhoidonvi; }},
        {m_captren, [](NSCDContext &c) -> QString & { return c.header.TxttencaptrenTT; }},
        {m_cap2, [](NSCDContext &c) -> QString & { return c.header.TxtTendonvicap2; }},
        {m_cap3, [](NSCDContext &c) -> QString & { return c.header.TxtTendonvicap3; }},
    };
}

// Kept apart from the boxes because a QPlainTextEdit sends no text with textChanged and is read
// through toPlainText.
QList<std::pair<QPlainTextEdit *, NSCDHeader::ContextText>> NSCDHeader::boundNotes() const
{
    return {{m_thuyetminh, [](NSCDContext &c) -> QString & { return c.header.Txtthuyetminh; }},
            {m_nhanxet, [](NSCDContext &c) -> QString & { return c.header.Txtnhanxet; }}};
}

// The boxes win at the start: what they hold overwrites the matching fields of ctx. Call it once,
// since each call adds another set of connections, and keep ctx alive as long as the boxes can
// change, because only its address is stored.
void NSCDHeader::bind(NSCDContext *ctx)
{
    m_ctx = ctx;
    for (auto [edit, field] : boundBoxes()) {
        field(*ctx) = edit->text();
        connect(edit, &QLineEdit::textChanged, this, [this, field](const QString &text) { field(*m_ctx) = text; });
    }
    for (auto [note, field] : boundNotes()) {
        field(*ctx) = note->toPlainText();
        connect(note, &QPlainTextEdit::textChanged, this, [this, note, field] { field(*m_ctx) = note->toPlainText(); });
    }
    ctx->CheckDaduyet = m_daduyet->isChecked();
    connect(m_daduyet, &QCheckBox::toggled, this, [this](bool on) { m_ctx->CheckDaduyet = on; });
}

void NSCDHeader::showContext()
{
    // Before bind there is no context to show.
    if (!m_ctx)
        return;
    // Each box takes its value from a copy: showing one box writes the context back.
    NSCDContext shown = *m_ctx;
    for (auto [edit, field] : boundBoxes())
        if (const QString &v = field(shown); edit->text() != v)
            edit->setText(v);
    for (auto [note, field] : boundNotes())
        if (const QString &v = field(shown); note->toPlainText() != v)
            note->setPlainText(v);
    if (m_daduyet->isChecked() != shown.CheckDaduyet)
        m_daduyet->setChecked(shown.CheckDaduyet);
}

// The counterpart of clearRow for the unit on screen. The hidden unit name in m_tenbound is not
// touched.
void NSCDHeader::clearUnit()
{
    m_tendonvi->clear();
    m_madonvi->clear();
    m_daduyet->setChecked(false);
}

void NSCDHeader::setTypeList(const QStringList &types)
{
    m_types->clear();
    m_types->addItems(types);
    // Adding the types selects the first one, so the list is pointed back at the report's type, or
    // left blank when that type is not among them. The type box itself does not change.
    m_types->setCurrentIndex(m_types->findText(m_loaibaocao->text(), Qt::MatchFixedString));
}

QString NSCDHeader::type() const
{
    return m_loaibaocao->text();
}

// The values are matched by position, and all are strings, so a swapped pair would still compile:
// keep this order equal to the members of NSCDHeaderText. The unit name comes from the hidden box.
NSCDHeaderText NSCDHeader::values() const
{
    return {m_tenbound->text(), m_loaidonvi->text(), m_khoidonvi->text(), m_madonvi->text(), m_matt->text(),
            m_captren->text(), m_cap2->text(), m_cap3->text(), m_thuyetminh->toPlainText(), m_nhanxet->toPlainText()};
}

// Takes back what values() gave. Type, period, Txtl oaiTS, the visible unit name and the check box
// are not part of it and keep their state. After bind, the context follows each box that changes.
void NSCDHeader::setValues(const NSCDHeaderText &v)
{
    m_tenbound->setText(v.Txttendonvi);
    m_loaidonvi->setText(v.Txtloaidonvi);
    m_khoidonvi->setText(v.Txtkhoidonvi);
    m_madonvi->setText(v.Txtmadonvi);
    m_matt->setText(v.txtmatt);
    m_captren->setText(v.TxttencaptrenTT);
    m_cap2->setText(v.TxtTendonvicap2);
    m_cap3->setText(v.TxtTendonvicap3);
    m_thuyetminh->setPlainText(v.Txtthuyetminh);
    m_nhanxet->setPlainText(v.Txtnhanxet);
}
