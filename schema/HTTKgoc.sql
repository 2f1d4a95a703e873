-- Reference file HT<yyyy>.MDB: table definitions.

CREATE TABLE thongtinchung (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    TencaptrenTT VARCHAR(100) COLLATE VN,
    Tendonvi VARCHAR(100) COLLATE VN,
    Tentinhnganh VARCHAR(100) COLLATE VN,
    Tenquanhuyen VARCHAR(100) COLLATE VN,
    Loaidonvi VARCHAR(100) COLLATE VN,
    Khoidonvi VARCHAR(100) COLLATE VN,
    Diachidienthoai VARCHAR(255) COLLATE VN,
    TenThutruong VARCHAR(50) COLLATE VN,
    Phutrachketoan VARCHAR(50) COLLATE VN,
    Nguoilapbaocao VARCHAR(50) COLLATE VN,
    Nguoilapphieu VARCHAR(50) COLLATE VN,
    Thuquy VARCHAR(50) COLLATE VN,
    Nguoikythay VARCHAR(50) COLLATE VN,
    Thukho VARCHAR(50) COLLATE VN,
    Diadanh VARCHAR(100) COLLATE VN,
    Chucdanhphutrachketoan VARCHAR(50) COLLATE VN,
    DekyBC1 VARCHAR(50) COLLATE VN,
    DekyBC2 VARCHAR(50) COLLATE VN,
    DekyBC3 TEXT COLLATE VN,
    TennguoikyBC VARCHAR(50) COLLATE VN,
    Chucdanhthutruong VARCHAR(50) COLLATE VN,
    Capdutoan VARCHAR(50) COLLATE VN,
    pin VARCHAR(10) COLLATE VN,
    Codungtaikhoan BOOLEAN,
    Ladonvichung BOOLEAN,
    LadonviSNCT BOOLEAN,
    Inphieutonghop BOOLEAN,
    InphieuUNC BOOLEAN,
    DungnhieunguonKP BOOLEAN,
    NguonKPmacdinh VARCHAR(100) COLLATE VN,
    inchungtuA5ngang BOOLEAN DEFAULT 0,
    solanupdate INTEGER,
    ngaycapnhatchuan VARCHAR(8) COLLATE VN DEFAULT ''
);
INSERT INTO thongtinchung (Codungtaikhoan, Ladonvichung, LadonviSNCT, Inphieutonghop, InphieuUNC,
                           DungnhieunguonKP, inchungtuA5ngang, Capdutoan, pin, Chucdanhthutruong)
VALUES (1, 0, 0, 0, 0, 0, 0, 'ConhapngayCT=1', '1', '');

CREATE TABLE size (
    nam VARCHAR(4) COLLATE VN,
    sizeTClocal INTEGER DEFAULT 0,
    sizeVTTSlocal INTEGER DEFAULT 0,
    sizeHTTkhaolocal INTEGER DEFAULT 0
);

CREATE TABLE phongban (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    tenphongban VARCHAR(100) COLLATE VN,
    chutat VARCHAR(20) COLLATE VN,
    matt VARCHAR(100) COLLATE VN,
    masonsnn VARCHAR(50) COLLATE VN DEFAULT ''
);
