/*
 * Handles three editing keys for a search box and keeps the shared Khongdinhdang flag in step with
 * them.
 */
#include "common/ui/ConditionBoxKeys.h"

#include "common/FormState.h"
#include "common/ui/KeyWrite.h"
#include "common/ui/Maytinh.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>

bool conditionBoxKey(QLineEdit *box, const QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_F4:
        keySetText(box, QString());
        forms().Khongdinhdang = false;
        return true;
    case Qt::Key_F8:
        Copymomaytinh(box);
        return true;
    case Qt::Key_F9:
        // Set before the insertion, so a handler run by the text change already sees it.
        forms().Khongdinhdang = true;
        keyInsert(box, QApplication::clipboard()->text());
        return true;
    default:
        return false;
    }
}
