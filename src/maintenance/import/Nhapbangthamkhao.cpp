/*
 * Merges the reference catalogs of another file into the target, table by table in one
 * transaction, then fills in the unit's general information when the target has no proper name
 * yet. The run is opened before the user is asked, so an unreadable file is reported before any
 * question. Whether a catalog was found decides the ending: without one the run is simply
 * committed, otherwise finishStep gets the run, the outcome and done.
 */
#include "maintenance/import/Ghepbangthamkhao.h"
#include "maintenance/import/ImportRun.h"
#include "maintenance/import/StepFinish.h"
#include "session/Thongbao.h"

namespace {

const char *const kCatalogs[] = {"doituong", "khoidonvi", "loaict",  "loaidoituong", "loaidonvi", "loaitien",
                                 "loaits",   "loaivattu", "MLNSCD",  "MLNSNN",       "loaikhoan", "nganhang",
                                 "nguonkp",  "phongban",  "taikhoan", "qhetaikhoan"};

// Only those of these columns that both files have are copied; the others are passed over.
const char *const kGeneralInfo[] = {
    "TencaptrenTT", "Tendonvi", "Loaidonvi", "Tentinhnganh", "Tenquanhuyen", "CodungTaikhoan", "LadonviSNCT",
    "NguonKPmacdinh", "TenThutruong", "Phutrachketoan", "Nguoilapbaocao", "Nguoilapphieu", "Thuquy", "Thukho",
    "Diadanh", "Nguoikythay", "capdutoan", "Khoidonvi", "Diachidienthoai", "Chucdanhthutruong",
    "Chucdanhphutrachketoan", "Chucdanhlapbaocao", "DekyBC1", "DekyBC2", "DekyBC3", "TennguoikyBC"};

// A unit without a name (shorter than 5 letters) takes the source's general information.
bool copyGeneralInfo(ImportRun &run)
{
    const QString t = QStringLiteral("thongtinchung");
    if (!run.sourceHas(t) || !run.targetHas(t))
        return true;
    bool ok = false;
    // No valid id with ok true means the target has no row to update, which is no error; returning
    // ok covers this and the failed query alike.
    const QVariant id = run.scalar(t, QStringLiteral("SELECT id FROM main.thongtinchung ORDER BY id LIMIT 1"), {}, &ok);
    if (!ok || !id.isValid())
        return ok;
    const QString name = run.scalar(t, QStringLiteral("SELECT trim(coalesce(Tendonvi, '')) FROM main.thongtinchung WHERE id = ?"),
                                    {id}, &ok)
                             .toString();
    // The name is already trimmed, so blanks do not count: "ABCD" with 4 characters is replaced,
    // "ABCDE" with 5 stays.
    if (!ok || name.size() >= 5)
        return ok;
    const QStringList shared = run.sharedColumns(t, t);
    QStringList sets, differs;
    for (const char *c : kGeneralInfo)
        if (shared.contains(QLatin1String(c), Qt::CaseInsensitive)) {
            sets << QStringLiteral("%1 = s.%1").arg(QLatin1String(c));
            // IS NOT compares NULL like a value and BINARY makes a change of case count. When no
            // column differs the UPDATE touches no row, so the step shows no change.
            differs << QStringLiteral("main.thongtinchung.%1 IS NOT s.%1 COLLATE BINARY").arg(QLatin1String(c));
        }
    if (sets.isEmpty())
        return true;
    // The source's first row serves as the one-row table s. The brackets around the OR list keep
    // it bound to the id condition.
    return run.exec(t, QStringLiteral("UPDATE main.thongtinchung SET %1 FROM (SELECT * FROM src.thongtinchung ORDER BY rowid "
                                      "LIMIT 1) AS s WHERE main.thongtinchung.id = ? AND (%2)")
                           .arg(sets.join(QStringLiteral(", ")), differs.join(QStringLiteral(" OR "))),
                    {id});
}

} // namespace

StepOutcome Nhapbangthamkhao(const QString &source, const QString &target, int ask, int &done)
{
    StepOutcome outcome;
    ImportRun run(QStringLiteral("các bảng tham khảo"));
    if (!run.open(source, target)) {
        outcome.failure = run.failure();
        if (ask)
            Hienthongbao(QStringLiteral("Gặp lỗi, không nhập được các bảng tham khảo!") + QLatin1Char('\n')
                             + QStringLiteral(" Có thể chọn file HTxxxx.MDB để nhập lại! ") + QLatin1Char('\n') + outcome.failure,
                         QStringLiteral("ok"));
        return outcome;
    }
    // A refusal returns with imported false and no failure; the run has no transaction yet and is
    // closed by its destructor.
    if (ask && !askYes(QStringLiteral("Có nhập các bảng tham khảo không?")))
        return outcome;
    const QString year = referenceYearOf(target);
    bool found = false;
    if (run.begin()) {
        for (const char *table : kCatalogs)
            if (!Ghepbangthamkhao(run, QLatin1String(table), year, &found))
                break;
        // Called even after the loop broke off: the run has then failed and refuses the scalar and
        // exec calls in it, so nothing more is written.
        copyGeneralInfo(run);
    }
    // A begin() that failed goes to the other branch, so its failure reaches the outcome through
    // finishStep.
    if (!run.failed() && !found) {
        // Only the general information may have changed: kept, no compaction.
        run.commit();
        outcome.failure = run.failure();
        outcome.mayBeStored = run.mayBeStored();
        run.close();
    } else {
        finishStep(run, QStringLiteral("thongtinchung"), outcome, done);
        outcome.imported = outcome.imported && found;
    }
    if (ask)
        Hienthongbao(!outcome.failure.isEmpty() ? outcome.failure
                     : found                   ? QStringLiteral("Đã nhập xong các bảng tham khảo!")
                                               : QStringLiteral("Không có các bảng tham khảo trong file được chọn!"),
                     QStringLiteral("ok"));
    return outcome;
}
