/*
 * Tracks boxes edited since their last check: typing adds a box to m_typed, finish() removes it,
 * and finishAll() stops at the first refusal, leaving later boxes unchecked.
 */
#include "common/ui/TypedDates.h"

#include "common/DateText.h"

#include <QLineEdit>

void TypedDates::add(QLineEdit *box)
{
    m_boxes << box;
    // textEdited fires for user input, not for setText(), so finish() rewriting a box does not
    // mark it again.
    QObject::connect(box, &QLineEdit::textEdited, box, [this, box] { m_typed.insert(box); });
}

bool TypedDates::unfinished(const QLineEdit *box) const
{
    return m_typed.contains(box);
}

bool TypedDates::finish(QLineEdit *box)
{
    m_typed.remove(box);
    if (box->text().trimmed().isEmpty())
        return true;
    QString date = box->text();
    const QString finished = Ktrangay(date, QString(), QString(), QString(), m_fiscalYearFlag);
    if (finished != box->text())
        box->setText(finished);
    return !finished.isEmpty();
}

QLineEdit *TypedDates::finishAll()
{
    for (QLineEdit *box : std::as_const(m_boxes))
        if (!finish(box))
            return box;
    return nullptr;
}
