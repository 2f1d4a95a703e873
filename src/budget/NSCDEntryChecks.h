#pragma once

#include "budget/NSCDContext.h"

class Database;

// Window-free rules of a report being added or edited: the duplicate check,
// the yearly types, the checks of the commands that take the figures or
// send the report, and the margin of printed reports.

enum class KetquaTrung { Khong, Trung, Loi };

// Single-report mode of Kiemtratrungbaocao: another report of the received
// register with that type, period and unit (leaving out `boqua`, the report
// being edited, when above 0). On a duplicate `message` holds the text to
// show; on Loi the query failed and `message` holds the engine's error.
KetquaTrung Kiemtratrungbaocao(Database &finance, const QString &type, const QString &period, const QString &unit,
                               qint64 boqua, QString &message);
// Input-reports mode: the first unit/type/period group met twice or more
// among the received reports meeting `condition` (a where clause, values bound).
KetquaTrung Kiemtratrungbaocao(Database &finance, const BoundQuery &condition, QString &message);
// "Gặp lỗi khi kiểm tra trùng báo cáo: " + the error.
QString loiKiemtratrung(const QString &error);
// The duplicate check of the received report on screen (the one being
// edited left out): the message to show, "" when there is no duplicate or
// the header is not complete yet. A failed query is an error, never a duplicate.
QString trungBaocaoTrenManhinh(Database &finance, const NSCDContext &ctx);

// Whether a type is a yearly report (B14-, B15-, B17-, B20-, B21-): its period starts as "Cả năm".
bool laLoaiCanam(const QString &type);

// "&Dữ liệu KT" / "&T.hợp BC": the first failing check before anything is
// changed ("" when all pass).
QString kiemtraCapnhatdulieu(const NSCDContext &ctx, const Hosodonvi &profile);
// The reminder of the received register: for whom the books' figures are taken.
QString thongbaoDulieuKT(const Hosodonvi &profile);
// What the command does for a type of the received register.
enum class CachTrich { Trich, Khoitao, Khong };
CachTrich cachTrichdulieu(const QString &type);
// The refusal of a type the unit type does not suit ("" when it suits).
QString kiemtraLoaidonvi(const QString &type, const QString &unitType);
// The question before replacing the lines of an edited report.
extern const QString kHoiThaysolieu;
extern const QString kKhongtrich;

// "Gửi file BC": the list of missing items, as the message to show ("" none).
QString kiemtraGuifile(const QString &unit, const QString &type);

// Margin of printed reports after leaving its box: the leading number, above 30
// gives "30", 0 or less "10", otherwise the text as typed.
QString Sualemargin(const QString &text);
// The margin a print takes from the box, in mm: the leading number of the
// text the box keeps once left ("5," gives 5, "9a" 9, "" 10, "45" 30).
double printedMargin(const QString &text);
