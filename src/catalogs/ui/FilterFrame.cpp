/*
 * Builds a group of filters, pairing a check box with a text box or an editable drop-down, and
 * reports when the list must be rebuilt. Edits end up in left() or in the list-choice handler,
 * which tick or clear the check box; its toggled signal then emits changed(). The last text seen
 * is kept per filter, so leaving a box without a change emits nothing. Enter and a pick also emit
 * done().
 */
#include "catalogs/ui/FilterFrame.h"

#include "common/SortKey.h"
#include "common/ui/ListChoice.h"
#include "common/ui/SelectOnEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>

FilterFrame::FilterFrame(QWidget *parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("Frame1"));
    new QGridLayout(this);
}

int FilterFrame::add(QCheckBox *check, QWidget *input, QLineEdit *box, QComboBox *combo)
{
    auto *grid = static_cast<QGridLayout *>(layout());
    // The index is both the grid row and the position in m_filters. Filters are only appended, so
    // the lambdas and callers can keep it.
    const int index = int(m_filters.size());
    grid->addWidget(check, index, 0);
    grid->addWidget(input, index, 1);
    m_filters.append({check, box, combo, {}});
    connect(check, &QCheckBox::toggled, this, [this] { emit changed(); });
    connect(box, &QLineEdit::editingFinished, this, [this, index] { left(index); });
    box->installEventFilter(this);
    return index;
}

int FilterFrame::addText(const char *check, const QString &caption, const char *box, int maxLength)
{
    auto *c = new QCheckBox(caption, this);
    c->setObjectName(QLatin1String(check));
    auto *b = new QLineEdit(this);
    b->setObjectName(QLatin1String(box));
    b->setMaxLength(maxLength);
    return add(c, b, b, nullptr);
}

int FilterFrame::addCombo(const char *check, const QString &caption, const char *combo)
{
    auto *c = new QCheckBox(caption, this);
    c->setObjectName(QLatin1String(check));
    auto *cb = new QComboBox(this);
    cb->setObjectName(QLatin1String(combo));
    cb->setEditable(true);
    cb->setInsertPolicy(QComboBox::NoInsert);
    // lineEdit() exists only because the combo was made editable above.
    const int index = add(c, cb, cb->lineEdit(), cb);
    // A pick from the list, not a typed text left with Tab (left() handles that).
    onListChoice(cb, this, [this, index](int) {
        Filter &f = m_filters[index];
        // Storing the text first means a later left() sees no change and does not ask for the list
        // twice.
        f.last = f.box->text();
        // Ticking the box emits changed() through toggled, so it is emitted directly only when the
        // box is already ticked.
        if (f.check->isChecked())
            emit changed();
        else
            f.check->setChecked(true);
        emit done();
    });
    return index;
}

void FilterFrame::left(int index)
{
    Filter &f = m_filters[index];
    // A combo's text is left as typed here; text() cleans it when the filter is read.
    if (!f.combo)
        f.box->setText(Chuanhoachuoi(f.box->text()));
    if (f.box->text() == f.last)
        return;
    f.last = f.box->text();
    if (!f.box->text().trimmed().isEmpty()) {
        if (f.check->isChecked())
            emit changed();
        else
            f.check->setChecked(true);
    } else {
        f.check->setChecked(false);
    }
}

QString FilterFrame::text(int index) const
{
    const Filter &f = m_filters.at(index);
    if (!f.check->isChecked())
        return {};
    return Chuanhoachuoi(f.box->text().trimmed());
}

void FilterFrame::setChoices(int index, const QStringList &values)
{
    QComboBox *cb = m_filters.at(index).combo;
    if (!cb)
        return;
    // clear() would lose a text being typed, so it is saved and put back after the new choices are
    // added.
    const QString typed = cb->currentText();
    cb->clear();
    cb->addItems(values);
    cb->setCurrentIndex(-1);
    cb->setEditText(typed);
}

QLineEdit *FilterFrame::input(int index) const
{
    return m_filters.at(index).box;
}

bool FilterFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        for (const Filter &f : std::as_const(m_filters))
            if (f.box == watched && f.selectsOnEntry)
                selectWholeOnEntry(f.box, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_F4) {
            for (const Filter &f : m_filters)
                if (f.box == watched && f.clearsOnF4)
                    f.box->clear();
            // Returning false lets F4 go on to the box after it has been emptied.
            return false;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The text is applied before done(), and the key is consumed so that it goes no
            // further.
            for (int i = 0; i < m_filters.size(); ++i)
                if (m_filters[i].box == watched)
                    left(i);
            emit done();
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}
