#pragma once

#include <QObject>
#include <QString>

class FrmVattu;

// The opening stock edited in the materials window: the commands (add,
// edit, their cancels, delete, save) and the rules of a committed cell
// (the warehouse and item completed from their lists, the account cut to
// three characters and "152" when empty, the amounts evaluated and the
// value following price and quantity). The rows change in place; the copy
// kept at the start brings them back on a cancel.
class VattuDaunamEdit : public QObject {
    Q_OBJECT
public:
    explicit VattuDaunamEdit(FrmVattu *window);

    void cmdAddClick();
    void cmdsuaClick();
    void cmdUpdateClick();
    void cmdDeleteClick();

    // A committed cell of the opening stock (the cell rules run here).
    void nhapO(int row, int column, const QString &text);
    // Cells of a row written as given (a pick); only the account rule runs.
    void datCac(int row, const QList<std::pair<int, QString>> &cells);
    // A row was deleted: the added row no longer holds the cursor.
    void quenXoa() { m_daxoa = false; }

private:
    bool huy();
    void dongDoi(int row);
    void nhoDong();
    void Trolaivitricu();
    // Writes one cell; false (told) on a failure.
    bool ghi(qint64 id, int column, const QString &text);
    // Empty account made "152" (unless column, the cell written, is the
    // account), then the rows read again on the row at nextColumn.
    void xong(qint64 id, int row, int column, int nextColumn);

    FrmVattu *m_w;
    qint64 m_idthem = -1;   // the row being added
    bool m_daxoa = false;   // a row was deleted while adding
    QString m_nhoKho, m_nhoTen, m_nhoGia;
};
