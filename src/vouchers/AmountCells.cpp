/*
 * Keeps the amount texts of a voucher line and their thousandfold integer twins in step. An entry
 * first has its text tidied, then its twin read and the dependent amount computed; the refusal
 * check runs the same two steps on a copy. The computation trusts the twins of the other cells, so
 * a line whose texts were set some other way needs syncTwins() first.
 */
#include "vouchers/AmountCells.h"

#include "common/Expression.h"
#include "common/NumberText.h"

#include <utility>

namespace {
using C = LineColumn;

qint64 twin(const VoucherLine &l, C c)
{
    return wholeThousandths(l.cell(c));
}

void writeV(VoucherLine &l) { l.Sotienvnd = twin(l, C::SotienVND); }
void writeR(VoucherLine &l) { l.Tygia = twin(l, C::Tygia); }
void writeF(VoucherLine &l) { l.Sotienngoaite = twin(l, C::Sotienngoaite); }

// Both twins are thousandfold: the product divided by a million is the value itself.
double product(qint64 a, qint64 b)
{
    // Scaling down before multiplying avoids a qint64 overflow: 2000 and 25000000 give 2 × 25000 =
    // 50000.
    return (double(a) / 1000.0) * (double(b) / 1000.0);
}

void foreignFromVnd(VoucherLine &l)
{
    // The thousandfold scale cancels out in the quotient. Callers have ruled out a zero rate.
    l.cell(C::Sotienngoaite) = Dinhdangso(double(l.Sotienvnd) / double(l.Tygia), 2);
    // Read back from the formatted text, so the twin equals what the cell shows and not the
    // unrounded quotient.
    writeF(l);
}

void vndFrom(VoucherLine &l, qint64 a, qint64 b)
{
    l.cell(C::SotienVND) = Dinhdangso(product(a, b), 0);
    writeV(l);
}
} // namespace

bool isAmountColumn(int column)
{
    switch (C(column)) {
    case C::SotienVND: case C::Tygia: case C::Sotienngoaite: case C::Soluong: case C::Dongia:
        return column >= 0 && column < kLineColumns;
    default:
        return false;
    }
}

QString amountEntry(VoucherLine &line, int column, const QString &Tonkhochon)
{
    if (!isAmountColumn(column))
        return {};
    QString &text = line.cell(column);
    text = amountCellText(text);
    if (C(column) == C::Soluong && line.cell(C::TKco).startsWith(QLatin1String("15"))) {
        // "" means no stock known (no limit); "0" is a stock of none.
        const double stock = Docso(Tonkhochon, 1);
        // With 5 in stock, an entry of 8 is cut to 5 and reported; an entry of exactly 5 passes.
        if (!Tonkhochon.trimmed().isEmpty() && Docso(text, 1) - stock > 0) {
            text = Tonkhochon;
            return QStringLiteral("Không được xuất quá số lượng tồn kho!");
        }
    }
    return {};
}

void amountCompute(VoucherLine &l, int column, bool keepWithoutPrice)
{
    switch (C(column)) {
    case C::SotienVND:
        writeV(l);
        // Without a rate the foreign amount stays as it is.
        if (l.Tygia > 0)
            foreignFromVnd(l);
        break;
    case C::Tygia:
        writeR(l);
        if (l.Tygia == 0) {
            l.cell(C::Sotienngoaite).clear();
            l.Sotienngoaite = 0;
        } else if (l.Sotienngoaite > 0) {
            // When both amounts are present the foreign one wins and the đồng amount is recomputed
            // from it.
            vndFrom(l, l.Tygia, l.Sotienngoaite);
        } else if (l.Sotienvnd > 0) {
            foreignFromVnd(l);
        }
        break;
    case C::Sotienngoaite:
        writeF(l);
        // An emptied foreign amount gives 0: an empty amount in đồng.
        if (l.Tygia > 0)
            vndFrom(l, l.Tygia, l.Sotienngoaite);
        break;
    case C::Soluong:
    case C::Dongia:
        l.dongia = twin(l, C::Dongia);
        l.soluong = twin(l, C::Soluong);
        if (keepWithoutPrice && l.dongia == 0)
            writeV(l);
        else if (l.dongia >= 0 && l.soluong >= 0)
            vndFrom(l, l.dongia, l.soluong);
        break;
    default:
        break;
    }
}

QString amountCellProblem(const VoucherLine &line, int column, const QString &Tonkhochon, bool keepWithoutPrice)
{
    if (!isAmountColumn(column))
        return {};
    // Working on a copy leaves the caller's line untouched. The stock message of amountEntry is
    // dropped here.
    VoucherLine l = line;
    amountEntry(l, column, Tonkhochon);
    QString problem = amountProblem(l.cell(column));
    if (!problem.isEmpty())
        return problem;
    amountCompute(l, column, keepWithoutPrice);
    for (const auto &[computed, name] : {std::pair{C::SotienVND, "Số tiền VNĐ"}, std::pair{C::Sotienngoaite, "Số tiền NT"}}) {
        if (int(computed) == column)
            continue;
        // Quantity and price may each be in range while their product is not.
        problem = amountProblem(l.cell(computed));
        if (!problem.isEmpty())
            return QString::fromUtf8(name) + QStringLiteral(" tính ra ") + problem;
    }
    return {};
}

void syncTwins(VoucherLine &l)
{
    writeV(l);
    writeR(l);
    writeF(l);
    l.soluong = twin(l, C::Soluong);
    l.dongia = twin(l, C::Dongia);
}
