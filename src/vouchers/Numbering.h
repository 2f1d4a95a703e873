#pragma once

#include "ledger/Mochungtu.h"
#include "ledger/VoucherNumberLimit.h"

#include <QString>

class Database;

// Voucher numbers count within their type (payment orders within UNC); the
// code is the type's abbreviation in capitals, a blank and the number.

extern const QString kTatcaCT;        // "(Tất cả CT)": every type
extern const QString kLapphieuUNC;    // "Lập phiếu UNC": payment orders

bool isPaymentOrderType(const QString &loaict);

struct ProposedNumber {
    bool ok = false;      // false: nothing is proposed (the error was shown)
    qint64 soct = 0;
    QString sohieuct;
};

// Mode -1: the number after the highest stored for the type; mode 0: the
// number after the remembered one, with a warning when the code is taken.
// Nothing is proposed (and the user is told) when the highest number a
// voucher may carry is taken.
ProposedNumber Taosohieuct(Database &db, int mode, const QString &loaict, const QString &rememberedSoct = {});

// A voucher number as typed: digits only, blanks around them allowed, from 1
// to the highest. False for anything else; *soct (when given) gets the number.
bool readVoucherNumber(const QString &text, qint64 *soct = nullptr);

// Why a typed voucher number is refused; empty when it reads, or when the
// box is blank (the save asks for a number then).
QString voucherNumberProblem(const QString &text);

// The abbreviation of a type in the voucher-type list, in capitals; the
// type as given when it is not listed.
QString typeAbbreviation(const QString &loaict);

// The list of the viewing state for a type and the list's origin
// ("kiemtra", "tracuu" or anything else for the normal list).
VoucherListQuery listQueryFor(const QString &origin, const QString &loaict);

// "Gặp lỗi khi truy cập dữ liệu:" and the error: a failed read of the vouchers.
QString dataAccessMessage(const QString &error);
