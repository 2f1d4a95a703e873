/*
 * Completes one cell of the opening stock per call: the column picks the list and its name field,
 * Thaychutat expands the text, and the companion cells are read from the row the list then stands
 * on. Other columns, and a text that does not expand, come back as typed.
 */
#include "balances/OpeningStockCell.h"

#include "common/Dsthamkhao.h"
#include "common/Thaychutat.h"
#include "platform/db/Recordset.h"

StockCellCompletion completeStockCell(int column, const QString &typed)
{
    StockCellCompletion c;
    c.text = typed;
    if (column != 0 && column != 1)
        return c;
    Dsthamkhao &d = ds();
    Recordset &list = column == 0 ? d.Dsdoituong : d.Dsloaivattu;
    QString text = typed;
    int caret = int(text.size());
    if (!Thaychutat(text, caret, PhimTaicho, list, column == 0 ? QStringLiteral("tendoituong") : QStringLiteral("tenvt"),
                    QString()))
        return c;
    c.expanded = true;
    if (column == 1) {
        // c.text still holds the typed text here, so a refusal returns it unchanged, although
        // expanded is already true.
        if (list.value(QStringLiteral("lachitiet")).toString().trimmed().compare(QLatin1String("CT"), Qt::CaseInsensitive)
            != 0) {
            c.message = QStringLiteral("Phải chọn mã chi tiết vật tư hàng hoá !");
            return c;
        }
        const QVariant code = list.value(QStringLiteral("mavt")), unit = list.value(QStringLiteral("donvitinh"));
        if (!code.isNull())
            c.code = code.toString();
        if (!unit.isNull())
            c.unit = unit.toString();
    }
    c.text = text;
    return c;
}
