/*
 * Builds captioned text boxes that start read only, and locks or unlocks them later by looking
 * them up by object name.
 */
#include "vouchers/ui/NapBoxes.h"

#include <QGridLayout>
#include <QLabel>

QLineEdit *addNapBox(QWidget *owner, QGridLayout *grid, const char *name, const QString &caption, int row,
                     int column, int span)
{
    auto *label = new QLabel(caption, owner);
    label->setObjectName(QStringLiteral("lbl") + QLatin1String(name));
    auto *box = new QLineEdit(owner);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    label->setBuddy(box);
    grid->addWidget(label, row, column);
    grid->addWidget(box, row, column + 1, 1, span);
    return box;
}

// A name with no QLineEdit under owner is skipped, so a misspelt name goes unnoticed.
void lockNapBoxes(QWidget *owner, const QStringList &names, bool locked)
{
    for (const QString &name : names)
        if (auto *box = owner->findChild<QLineEdit *>(name))
            box->setReadOnly(locked);
}
