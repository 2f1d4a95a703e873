/*
 * Answers two questions about account codes from the record sets held by ds(): whether a debit and
 * credit pair is listed, and whether a code is known and marked as detail.
 */
#include "ledger/KtraTaikhoan.h"

#include "common/Dsthamkhao.h"
#include "platform/db/Recordset.h"

namespace {

bool beginsWith(const QVariant &stored, const QString &prefix)
{
    return !stored.isNull() && stored.toString().startsWith(prefix, Qt::CaseInsensitive);
}

bool sameCode(const QVariant &stored, const QString &code)
{
    return !stored.isNull() && stored.toString().compare(code, Qt::CaseInsensitive) == 0;
}

} // namespace

// Only the first three characters count: 1521 is cut to 152 and matches a stored 152 or 1528, but
// not 15. Both sides must match in the same record.
bool KtraquanheTK(const QString &matkno, const QString &matkco)
{
    const QString no = matkno.left(3), co = matkco.left(3);
    return ds().Dsqhetaikhoan.findFirst([&](const Recordset &r) {
        return beginsWith(r.value(QStringLiteral("matkno")), no) && beginsWith(r.value(QStringLiteral("matkco")), co);
    });
}

// Gives 1 for an unknown code, 2 when no record of it is marked CT, else 0.
qint16 KtraTKchitiet(const QString &mataikhoan)
{
    Recordset &tk = ds().Dstaikhoan;
    const int codeAt = tk.fieldIndex(QStringLiteral("mataikhoan")), detailAt = tk.fieldIndex(QStringLiteral("lachitiet"));
    auto code = [&](const Recordset &r) { return sameCode(r.value(codeAt), mataikhoan); };
    if (!tk.findFirst(code))
        return 1;
    const QString detail = QStringLiteral("CT");
    if (!tk.findFirst([&](const Recordset &r) { return code(r) && sameCode(r.value(detailAt), detail); }))
        return 2;
    return 0;
}
