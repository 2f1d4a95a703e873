#pragma once

#include <QString>

// Rows of the fixed-assets file for the asset tests, written with their
// shown twins; amounts in whole units (stored times 1000).
struct AssetCard {
    qint64 id = 0;
    QString sohieuts, tents;
    QString maloaits = QStringLiteral("211"), tenloaits = QStringLiteral("Máy móc thiết bị");
    QString tenphongban = QStringLiteral("Văn phòng"), bophan;
    double soluong = 1, soluonggiam = 0, nguyengia = 0, giatriconlai = 0, tylehaomon = 0;
    QString ngaycttangchuan = QStringLiteral("20200101"), ngayctgiamchuan;
    qint64 namnhapso = 0;   // IDchitietctgiam
};
bool addAsset(const AssetCard &card);

// A history line of an asset on a day ("yyyymmdd"; nam is its year) with
// the quantity, cost and residual after it and its increases.
bool addHistory(qint64 idtscd, const QString &ngayctchuan, double soluongcuoinam, double nguyengiacuoinam,
                double giatriconlai, double soluongtang = 0, double nguyengiatang = 0, const QString &kind = {},
                const QString &sohieuct = {});

bool addRepair(qint64 idtscd, const QString &ngaysuachuan, const QString &ghichu, double sotiensua = 0);
bool addTransfer(qint64 idtscd, const QString &ngaygiaochuan, const QString &giao, const QString &nhan);
// A saved depreciation row of a year.
bool addSavedDepreciation(const QString &year, qint64 idtscd, const QString &maloaits, double rate, double amount);
