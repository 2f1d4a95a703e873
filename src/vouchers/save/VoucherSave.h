#pragma once

#include "vouchers/save/SaveRequest.h"

// "&Ghi đĩa": checks the voucher, asks the questions, then writes it.
// Every check and question comes before anything is written to a data
// file; the write is all or nothing (writeVoucher). A refusal, an answer
// "yes" to a question and a failed write leave the finance file as it was
// (the work table keeps the default funding sources and currencies filled
// in). After a save the account-pair list and the party and unit pickers
// are read again and the voucher is the one to show (IDhientai).
SaveResult Ghichungtu(const SaveRequest &r, SaveDialog &dialog);

// The message of a write that failed.
QString writeFailedMessage(const QString &reason);

// The message of a delete of voucher `code` that failed with `reason`;
// mayBeStored: its commit failed on the disk, the voucher may be gone.
QString deleteFailedMessage(bool mayBeStored, const QString &code, const QString &reason);
