/*
 * Builds the register's filter panel and turns what the user ticks and types into a
 * RegisterFilter. A changed value goes through valueChanged, which announces it directly or by
 * ticking its condition, so one edit gives one conditionsChanged. m_entered keeps the text that
 * the watched boxes had on gaining focus or at their last accepted change, and so decides whether
 * leaving a box counts as an edit. The level-3 list depends on the level-2 text, which must
 * therefore be set before fillLevel3 runs.
 */
#include "budget/ui/NSCDFilterPanel.h"

#include "budget/NSCDRegister.h"
#include "common/Dsthamkhao.h"
#include "common/Thaychutat.h"
#include "common/ui/ThaychutatDieukhien.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>

namespace {
QComboBox *combo(QWidget *parent, const char *name, bool editable)
{
    auto *b = new QComboBox(parent);
    b->setObjectName(QLatin1String(name));
    b->setEditable(editable);
    // Without this, Enter in an editable box would add the typed text to the list.
    b->setInsertPolicy(QComboBox::NoInsert);
    b->setMinimumWidth(200);
    return b;
}

QLineEdit *line(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// A completer whose pop-up offers the entries of `list` holding the typed text.
void followList(QLineEdit *edit, QComboBox *list)
{
    // The completer shares the list's own model, so a refilled list changes the suggestions
    // without further work.
    auto *c = new QCompleter(list->model(), edit);
    c->setCompletionMode(QCompleter::PopupCompletion);
    c->setCaseSensitivity(Qt::CaseInsensitive);
    c->setFilterMode(Qt::MatchContains);
    edit->setCompleter(c);
}

// Puts `list` on the first entry that starts with, else holds, the typed text.
void showTyped(QComboBox *list, const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return;
    // Both searches ignore case. With "Thanh Hà" before "Hà Nội", typing "hà" picks "Hà Nội",
    // because a match at the start wins over an earlier entry that merely contains the text.
    int at = list->findText(t, Qt::MatchStartsWith);
    if (at < 0)
        at = list->findText(t, Qt::MatchContains);
    if (at >= 0) {
        // The move only displays what was typed, so the list's signals are held back meanwhile.
        const QSignalBlocker block(list);
        list->setCurrentIndex(at);
    }
}

FilterCondition condition(const QCheckBox *box, const QString &value)
{
    return {box->isChecked(), value};
}
} // namespace

NSCDFilterPanel::NSCDFilterPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Framedieukiendonvidutoan"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);

    auto pair = [this](QLineEdit *e, QComboBox *c) {
        auto *w = new QWidget(this);
        auto *row = new QHBoxLayout(w);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(e, 1);
        row->addWidget(c, 1);
        return w;
    };
    m_tinhnganh = line(this, "Mtentinhnganhdanhap");
    m_tinhnganhList = combo(this, "DBCombotinhnganhdanhap", false);
    m_quanhuyen = line(this, "Mtenquanhuyendanhap");
    m_quanhuyenList = combo(this, "DBComboquanhuyendanhap", false);
    m_loaidonviBox = combo(this, "Comboloaidonvidanhap", true);
    m_khoidonviBox = combo(this, "Combokhoidonvidanhap", true);
    m_tendonviText = line(this, "Mtendonvidanhap");
    m_loaibaocaoBox = combo(this, "Comboloaibaocaodanhap", true);
    m_kybaocaoBox = combo(this, "Combokybaocaodanhap", true);

    // The value boxes must exist by now, since each condition places its own beside it in the
    // grid. The last condition is a plain flag without a value.
    m_cap2 = addCondition("Checkcap2", QStringLiteral("Tỉnh ngành"), pair(m_tinhnganh, m_tinhnganhList), 0);
    m_cap3 = addCondition("Checkcap3", QStringLiteral("Quận, huyện"), pair(m_quanhuyen, m_quanhuyenList), 1);
    m_loaidonvi = addCondition("Checkloaidonvi", QStringLiteral("Loại đơn vị"), m_loaidonviBox, 2);
    m_khoidonvi = addCondition("Checkkhoidonvi", QStringLiteral("Khối đơn vị"), m_khoidonviBox, 3);
    m_tendonvi = addCondition("Checktendonvi", QStringLiteral("Tên đơn vị"), m_tendonviText, 4);
    m_loaibaocao = addCondition("Checkloaibaocao", QStringLiteral("Loại báo cáo"), m_loaibaocaoBox, 5);
    m_kybaocao = addCondition("CheckKybaocao", QStringLiteral("Kỳ báo cáo"), m_kybaocaoBox, 6);
    m_chuaQT = addCondition("CheckDVchuaQT", QStringLiteral("BC ĐV chưa Q.toán"), nullptr, 7);

    // A value chosen or typed ticks its condition, or filters again when it is ticked.
    for (auto [edit, box, list] : {std::tuple{m_tinhnganh, m_cap2, m_tinhnganhList}, {m_quanhuyen, m_cap3, m_quanhuyenList}}) {
        followList(edit, list);
        // textEdited comes from typing and not from setText, so picking from the list does not
        // search the list again.
        connect(edit, &QLineEdit::textEdited, list, [list](const QString &t) { showTyped(list, t); });
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, box] {
            // editingFinished comes on Enter and again when the focus leaves. Clearing the flag
            // keeps the second one from filtering twice; setText clears it too, so a pick from the
            // list is not reported again here.
            if (edit->isModified()) {
                edit->setModified(false);
                valueChanged(box);
            }
        });
    }
    // The unit name: an abbreviation or code becomes the unit's full name.
    m_tendonviText->installEventFilter(this);
    connect(m_tendonviText, &QLineEdit::editingFinished, this, &NSCDFilterPanel::Mtendonvidanhap_LostFocus);
    for (auto [c, box] : {std::pair{m_loaidonviBox, m_loaidonvi}, {m_khoidonviBox, m_khoidonvi},
                          {m_loaibaocaoBox, m_loaibaocao}, {m_kybaocaoBox, m_kybaocao}}) {
        // The completer and line edit exist only because these four combo boxes were created
        // editable.
        c->completer()->setCompletionMode(QCompleter::PopupCompletion);
        c->completer()->setFilterMode(Qt::MatchContains);
        c->lineEdit()->installEventFilter(this);
        connect(c, &QComboBox::activated, this, [this, c, box] {
            // Recording the picked text keeps the later editingFinished from seeing it as another
            // change.
            m_entered[c->lineEdit()] = c->currentText();
            valueChanged(box);
        });
        // Apdungdieukienloc on leaving a box whose text was changed.
        connect(c->lineEdit(), &QLineEdit::editingFinished, this, [this, c, box] {
            if (changedSinceEntered(c->lineEdit()))
                valueChanged(box);
        });
    }
    connect(m_tinhnganhList, &QComboBox::activated, this, [this] {
        // The filter and fillLevel3 read the text box, not the list, so the text has to be copied
        // before either signal goes out.
        m_tinhnganh->setText(m_tinhnganhList->currentText());
        valueChanged(m_cap2);
        emit level2Chosen();
    });
    connect(m_quanhuyenList, &QComboBox::activated, this, [this] {
        m_quanhuyen->setText(m_quanhuyenList->currentText());
        valueChanged(m_cap3);
    });
}

bool NSCDFilterPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Only notes the text on entry; the event itself is passed on as usual.
    if (event->type() == QEvent::FocusIn)
        if (auto *edit = qobject_cast<QLineEdit *>(watched))
            m_entered[edit] = edit->text();
    return QWidget::eventFilter(watched, event);
}

// Asking also stores the present text, so a second call straight after returns false. Case is
// ignored: going from "Quý 1" to "quý 1" is no change, going to "Quý 2" is.
bool NSCDFilterPanel::changedSinceEntered(QLineEdit *edit)
{
    const QString was = m_entered.value(edit);
    m_entered[edit] = edit->text();
    return was.compare(edit->text(), Qt::CaseInsensitive) != 0;
}

void NSCDFilterPanel::Mtendonvidanhap_LostFocus()
{
    if (!changedSinceEntered(m_tendonviText))
        return;
    Thaychutat(m_tendonviText, PhimTaicho, ds().Dsphongban, QStringLiteral("tenphongban"), QStringLiteral("Maphongban"));
    // The expansion may have replaced the text, so the result is stored again; otherwise the next
    // time the focus leaves, the expansion itself could pass for an edit.
    m_entered[m_tendonviText] = m_tendonviText->text();
    valueChanged(m_tendonvi);
}

QCheckBox *NSCDFilterPanel::addCondition(const char *name, const QString &caption, QWidget *value, int row)
{
    auto *box = new QCheckBox(caption, this);
    box->setObjectName(QLatin1String(name));
    // The cast holds because the constructor installs the grid before adding the first condition.
    auto *grid = static_cast<QGridLayout *>(layout());
    grid->addWidget(box, row, 0);
    if (value)
        grid->addWidget(value, row, 1);
    // clicked follows the user or click(), but not setChecked(), so ticking a box from code with
    // setChecked() does not filter.
    connect(box, &QCheckBox::clicked, this, &NSCDFilterPanel::conditionsChanged);
    return box;
}

void NSCDFilterPanel::valueChanged(QCheckBox *box)
{
    // For an unticked box, click() both ticks it and emits clicked, which is already linked to
    // conditionsChanged. Emitting here as well would filter twice.
    if (box->isChecked())
        emit conditionsChanged();
    else
        box->click();
}

// Values are handed over even when their condition is unticked. Members of f not set here keep
// what the caller put in them.
void NSCDFilterPanel::fillFilter(RegisterFilter &f) const
{
    f.cap2 = condition(m_cap2, m_tinhnganh->text());
    f.cap3 = condition(m_cap3, m_quanhuyen->text());
    f.loaidonvi = condition(m_loaidonvi, m_loaidonviBox->currentText());
    f.khoidonvi = condition(m_khoidonvi, m_khoidonviBox->currentText());
    f.tendonvi = condition(m_tendonvi, m_tendonviText->text());
    f.loaibaocao = condition(m_loaibaocao, m_loaibaocaoBox->currentText());
    f.kybaocao = condition(m_kybaocao, m_kybaocaoBox->currentText());
    f.DVchuaQT = m_chuaQT->isChecked();
}

bool NSCDFilterPanel::anyTicked() const
{
    RegisterFilter f;
    fillFilter(f);
    return f.anyTicked();
}

void NSCDFilterPanel::refill(QComboBox *box, const QStringList &values)
{
    // The same position is chosen again, whatever now stands there.
    const int at = box->currentIndex();
    const QString typed = box->isEditable() ? box->currentText() : QString();
    box->clear();
    // Adding to an emptied combo box selects its first entry, so the old choice has to be
    // restored. Position 2 stays 2 among five values; with only two values left, an editable box
    // gets its typed text back. The panel listens to activated, which code does not raise, so
    // refilling does not filter.
    box->addItems(values);
    if (at >= 0 && at < values.size())
        box->setCurrentIndex(at);
    else if (box->isEditable())
        box->setEditText(typed);
}

void NSCDFilterPanel::fillLists(Database &finance)
{
    QStringList values;
    // A list whose column cannot be read keeps its present entries.
    for (auto [box, column] : {std::pair{m_khoidonviBox, "khoidonvi"}, {m_loaidonviBox, "loaidonvi"},
                               {m_loaibaocaoBox, "loaibaocao"}, {m_kybaocaoBox, "kybaocao"}})
        if (docCot(finance, dsLocCot(QLatin1String(column)), values))
            refill(box, values);
    if (docCot(finance, dsTinhnganhLoc(), values))
        refill(m_tinhnganhList, values);
    fillLevel3(finance);
}

void NSCDFilterPanel::fillLevel3(Database &finance)
{
    QStringList values;
    // Uses the level-2 text box, so a name typed there counts as much as one picked from the list.
    if (docCot(finance, dsQuanhuyenLoc(m_tinhnganh->text().trimmed()), values))
        refill(m_quanhuyenList, values);
}
