-- Reference file HT<yyyy>.MDB: table definitions.
-- The same layout serves the active reference file and the local one.
-- Text columns compare without regard to case (collation VN).
-- cothesua: 'K' built-in row, 'C' row added by the user.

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
    Chucdanhlapbaocao VARCHAR(50) COLLATE VN,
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

-- Sizes of the local data files after their last compaction, one row per year.
CREATE TABLE size (
    nam VARCHAR(4) COLLATE VN,
    sizeTClocal INTEGER DEFAULT 0,
    sizeVTTSlocal INTEGER DEFAULT 0,
    sizeHTTkhaolocal INTEGER DEFAULT 0
);

-- Users and rights.
CREATE TABLE nguoidung (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    hoten VARCHAR(100) COLLATE VN,
    tentrenmang VARCHAR(50) COLLATE VN,
    matkhau VARCHAR(50) COLLATE VN,
    quyenhan VARCHAR(50) COLLATE VN,
    cothesua VARCHAR(1) COLLATE VN DEFAULT 'C'
);

-- Short lists ordered by a position 1..n (matt).
CREATE TABLE khoidonvi (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    khoidonvi VARCHAR(100) COLLATE VN,
    chutat VARCHAR(20) COLLATE VN DEFAULT '',
    matt INTEGER DEFAULT 0,
    cothesua VARCHAR(1) COLLATE VN DEFAULT 'C'
);

CREATE TABLE loaidonvi (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    loaidonvi VARCHAR(150) COLLATE VN,
    chutat VARCHAR(20) COLLATE VN DEFAULT '',
    matt INTEGER DEFAULT 0,
    cothesua VARCHAR(1) COLLATE VN DEFAULT 'C'
);

CREATE TABLE loaict (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    loaict VARCHAR(100) COLLATE VN,
    chutat VARCHAR(20) COLLATE VN DEFAULT '',
    matt INTEGER DEFAULT 0,
    cothesua VARCHAR(1) COLLATE VN DEFAULT 'C'
);

CREATE TABLE loaitien (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    loaitien VARCHAR(100) COLLATE VN,
    chutat VARCHAR(20) COLLATE VN DEFAULT '',
    matt INTEGER DEFAULT 0,
    Stygia VARCHAR(50) COLLATE VN DEFAULT '',
    Tygia INTEGER DEFAULT 0,
    cothesua VARCHAR(1) COLLATE VN DEFAULT 'C'
);

-- Two-column lists ordered by the Vietnamese sort key of the name (matt).
CREATE TABLE nguonkp (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    nguonkp VARCHAR(100) COLLATE VN,
    chutat VARCHAR(20) COLLATE VN DEFAULT '',
    matt VARCHAR(150) COLLATE VN DEFAULT '',
    cothesua VARCHAR(1) COLLATE VN DEFAULT 'C'
);

CREATE TABLE loaidoituong (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    loaidoituong VARCHAR(100) COLLATE VN,
    chutat VARCHAR(20) COLLATE VN DEFAULT '',
    matt VARCHAR(150) COLLATE VN DEFAULT '',
    cothesua VARCHAR(1) COLLATE VN DEFAULT 'C'
);

-- Abbreviations (used from the local reference file).
CREATE TABLE chutat (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    chutat VARCHAR(20) COLLATE VN,
    chudu TEXT COLLATE VN,
    matt VARCHAR(150) COLLATE VN DEFAULT '',
    cothesua VARCHAR(1) COLLATE VN DEFAULT 'C'
);

-- Chart of accounts; the six detail flags are stored as -1 / 0.
CREATE TABLE taikhoan (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    mataikhoan VARCHAR(20) COLLATE VN,
    tentaikhoan VARCHAR(255) COLLATE VN,
    chuyensodu REAL,
    chutat VARCHAR(20) COLLATE VN DEFAULT '3',
    phongban BOOLEAN DEFAULT 0,
    doituong BOOLEAN DEFAULT 0,
    nganhang BOOLEAN DEFAULT 0,
    loaitien BOOLEAN DEFAULT 0,
    nguonkinhphi BOOLEAN DEFAULT 0,
    MLNSNN BOOLEAN DEFAULT 0,
    donvitinh VARCHAR(20) COLLATE VN DEFAULT '',
    lachitiet VARCHAR(2) COLLATE VN DEFAULT '',
    cothesua VARCHAR(1) COLLATE VN DEFAULT 'C'
);

-- Asset categories; TSCD is the row order of the asset report.
CREATE TABLE loaits (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    maloaits VARCHAR(20) COLLATE VN,
    tenloaits VARCHAR(100) COLLATE VN,
    strtylehaomon VARCHAR(20) COLLATE VN DEFAULT '',
    tylehaomon INTEGER DEFAULT 0,
    donvitinh VARCHAR(20) COLLATE VN DEFAULT '',
    chutat VARCHAR(20) COLLATE VN DEFAULT '',
    lachitiet VARCHAR(2) COLLATE VN DEFAULT '',
    cothesua VARCHAR(1) COLLATE VN DEFAULT 'C',
    TSCD INTEGER DEFAULT 0
);

CREATE TABLE loaivattu (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    mavt VARCHAR(20) COLLATE VN,
    tenvt VARCHAR(150) COLLATE VN,
    donvitinh VARCHAR(20) COLLATE VN DEFAULT '',
    chutat VARCHAR(20) COLLATE VN DEFAULT '',
    lachitiet VARCHAR(2) COLLATE VN DEFAULT '',
    cothesua VARCHAR(1) COLLATE VN DEFAULT 'C'
);

-- Union budget-item chart: ketoan/ketoansnct mark the items usable in the
-- accounts; the other number columns give each report layout its row order.
CREATE TABLE MLNSCD (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    nhom VARCHAR(20) COLLATE VN DEFAULT '',
    tieunhom VARCHAR(20) COLLATE VN DEFAULT '',
    muc VARCHAR(10) COLLATE VN,
    tieumuc VARCHAR(10) COLLATE VN,
    chitieu VARCHAR(255) COLLATE VN,
    chutat VARCHAR(20) COLLATE VN DEFAULT '',
    ploaibc VARCHAR(20) COLLATE VN DEFAULT '',
    cothesua VARCHAR(1) COLLATE VN DEFAULT 'C',
    ketoan INTEGER DEFAULT 0,
    ketoansnct INTEGER DEFAULT 0,
    dutoan INTEGER DEFAULT 0,
    quyettoan INTEGER DEFAULT 0,
    khoanchi INTEGER DEFAULT 0,
    B07b INTEGER DEFAULT 0,
    B15b INTEGER DEFAULT 0,
    B08b INTEGER DEFAULT 0,
    THdutoan INTEGER DEFAULT 0,
    THquyettoan INTEGER DEFAULT 0,
    DutoanSNCT INTEGER DEFAULT 0,
    BCketquaSNCT INTEGER DEFAULT 0,
    kddv INTEGER DEFAULT 0,
    dn INTEGER DEFAULT 0
);

-- State budget index.
CREATE TABLE MLNSNN (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    nhom VARCHAR(20) COLLATE VN DEFAULT '',
    tieunhom VARCHAR(20) COLLATE VN DEFAULT '',
    muc VARCHAR(10) COLLATE VN,
    tieumuc VARCHAR(10) COLLATE VN,
    chitieu VARCHAR(255) COLLATE VN,
    chutat VARCHAR(20) COLLATE VN DEFAULT '',
    cothesua VARCHAR(1) COLLATE VN DEFAULT 'C'
);

-- State-budget type and section pairs.
CREATE TABLE loaikhoan (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    loai VARCHAR(10) COLLATE VN,
    khoan VARCHAR(10) COLLATE VN,
    chitieu VARCHAR(255) COLLATE VN,
    chutat VARCHAR(20) COLLATE VN DEFAULT '',
    cothesua VARCHAR(1) COLLATE VN DEFAULT 'C'
);

-- Parties.
CREATE TABLE doituong (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    tendoituong VARCHAR(100) COLLATE VN,
    tenphongban VARCHAR(100) COLLATE VN DEFAULT '',
    loaidoituong VARCHAR(100) COLLATE VN,
    idphongban INTEGER DEFAULT 0,
    idloaidoituong INTEGER DEFAULT 0,
    chutat VARCHAR(20) COLLATE VN DEFAULT '',
    matt VARCHAR(150) COLLATE VN DEFAULT '',
    cothesua VARCHAR(1) COLLATE VN DEFAULT 'C'
);

-- Units and departments.
CREATE TABLE phongban (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    tenphongban VARCHAR(100) COLLATE VN,
    chutat VARCHAR(20) COLLATE VN,
    matt VARCHAR(150) COLLATE VN,
    masonsnn VARCHAR(50) COLLATE VN DEFAULT '',
    maphongban VARCHAR(50) COLLATE VN DEFAULT '',
    diachi VARCHAR(255) COLLATE VN DEFAULT '',
    tennganhang VARCHAR(255) COLLATE VN DEFAULT '',
    taikhoan VARCHAR(50) COLLATE VN DEFAULT '',
    makhobac VARCHAR(50) COLLATE VN DEFAULT '',
    loaidonvi VARCHAR(150) COLLATE VN DEFAULT '',
    khoidonvi VARCHAR(100) COLLATE VN DEFAULT ''
);
CREATE INDEX phongban_tenphongban ON phongban (tenphongban);

-- Bank and treasury accounts.
CREATE TABLE nganhang (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    tennganhang VARCHAR(100) COLLATE VN,
    tentaikhoannganhang VARCHAR(255) COLLATE VN DEFAULT '',
    sohieutaikhoannganhang VARCHAR(50) COLLATE VN DEFAULT '',
    chutat VARCHAR(10) COLLATE VN DEFAULT '',
    MauUNC VARCHAR(50) COLLATE VN DEFAULT '',
    matt VARCHAR(150) COLLATE VN DEFAULT ''
);

-- Debit/credit account-prefix pairs already used; append-only.
CREATE TABLE qhetaikhoan (
    matkno VARCHAR(10) COLLATE VN DEFAULT '',
    matkco VARCHAR(10) COLLATE VN DEFAULT ''
);

-- Provinces and sectors (level 2) with their districts (level 3); read only.
CREATE TABLE donvidutoancap2 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    tendonvicap2 VARCHAR(100) COLLATE VN,
    madonvicap2 VARCHAR(10) COLLATE VN,
    tendonvicap3 VARCHAR(100) COLLATE VN,
    madonvicap3 VARCHAR(10) COLLATE VN,
    chutat VARCHAR(20) COLLATE VN DEFAULT ''
);
