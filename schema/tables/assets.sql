-- Fixed-assets file VTTS.MDB: table definitions.
-- Text columns compare without regard to case (collation VN).
-- Amounts, quantities and rates are whole thousandths (INTEGER) beside a
-- text twin (Str...); dates are "dd/mm/yyyy" beside a "yyyymmdd" twin.

-- Asset cards, one per asset, kept for all years.
CREATE TABLE TSCD (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    sohieuts VARCHAR(50) COLLATE VN,
    tents VARCHAR(150) COLLATE VN,
    soluong INTEGER DEFAULT 0,
    tenphongban VARCHAR(100) COLLATE VN,
    SoTS INTEGER DEFAULT 0,
    MaloaiTS VARCHAR(20) COLLATE VN DEFAULT '',
    TenloaiTS VARCHAR(100) COLLATE VN DEFAULT '',
    Donvitinh VARCHAR(20) COLLATE VN DEFAULT '',
    Quycach VARCHAR(255) COLLATE VN DEFAULT '',
    Phukien VARCHAR(255) COLLATE VN DEFAULT '',
    Xuatxu VARCHAR(100) COLLATE VN DEFAULT '',
    Namsudung VARCHAR(10) COLLATE VN DEFAULT '',
    Baohanh VARCHAR(255) COLLATE VN DEFAULT '',
    Bophan VARCHAR(100) COLLATE VN DEFAULT '',
    Strsoluong VARCHAR(50) COLLATE VN DEFAULT '',
    dongia INTEGER DEFAULT 0,
    Strdongia VARCHAR(50) COLLATE VN DEFAULT '',
    Nguyengia INTEGER DEFAULT 0,
    Strnguyengia VARCHAR(50) COLLATE VN DEFAULT '',
    Sotienhaomondauso INTEGER DEFAULT 0,
    Strsotienhaomondauso VARCHAR(50) COLLATE VN DEFAULT '',
    Sotienhaomonluyke INTEGER DEFAULT 0,
    Strsotienhaomonluyke VARCHAR(50) COLLATE VN DEFAULT '',
    Giatriconlai INTEGER DEFAULT 0,
    StrGiatriconlai VARCHAR(50) COLLATE VN DEFAULT '',
    Tylehaomon INTEGER DEFAULT 0,
    Strtylehaomon VARCHAR(50) COLLATE VN DEFAULT '',
    Soluonggiam INTEGER DEFAULT 0,
    Strsoluonggiam VARCHAR(50) COLLATE VN DEFAULT '',
    Giatrigiam INTEGER DEFAULT 0,
    StrGiatrigiam VARCHAR(50) COLLATE VN DEFAULT '',
    Soluongconlai INTEGER DEFAULT 0,
    Sohieucttang VARCHAR(30) COLLATE VN DEFAULT '',
    Ngaycttang VARCHAR(10) COLLATE VN DEFAULT '',
    Ngaycttangchuan VARCHAR(8) COLLATE VN DEFAULT '',
    Sohieuctgiam VARCHAR(30) COLLATE VN DEFAULT '',
    Ngayctgiam VARCHAR(10) COLLATE VN DEFAULT '',
    Ngayctgiamchuan VARCHAR(8) COLLATE VN DEFAULT '',
    Lydogiam VARCHAR(255) COLLATE VN DEFAULT '',
    IDchitietctgiam INTEGER DEFAULT 0,
    ngaynhap VARCHAR(10) COLLATE VN DEFAULT '',
    ngaynhapchuan VARCHAR(8) COLLATE VN DEFAULT '',
    IDCTtang INTEGER DEFAULT 0,
    idchitietcttang INTEGER DEFAULT 0,
    idcu INTEGER DEFAULT 0,
    nam1 INTEGER DEFAULT 0,
    nam2 INTEGER DEFAULT 0,
    nam3 INTEGER DEFAULT 0,
    nam4 INTEGER DEFAULT 0,
    nam5 INTEGER DEFAULT 0,
    nam6 INTEGER DEFAULT 0,
    nam7 INTEGER DEFAULT 0,
    nam8 INTEGER DEFAULT 0,
    nam9 INTEGER DEFAULT 0,
    nam10 INTEGER DEFAULT 0
);
CREATE INDEX TSCD_IDCTtang ON TSCD (IDCTtang);
CREATE INDEX TSCD_idcu ON TSCD (idcu);

-- Asset history: one row per event of an asset.
CREATE TABLE chitietNGHM (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    idts INTEGER,
    IDTSCD INTEGER DEFAULT 0,
    idct INTEGER DEFAULT 0,
    idchitietct INTEGER DEFAULT 0,
    linkCTTS VARCHAR(50) COLLATE VN DEFAULT '',
    sohieuct VARCHAR(30) COLLATE VN DEFAULT '',
    ngayct VARCHAR(10) COLLATE VN DEFAULT '',
    ngayctchuan VARCHAR(8) COLLATE VN DEFAULT '',
    nam VARCHAR(4) COLLATE VN DEFAULT '',
    lydotanggiam VARCHAR(255) COLLATE VN DEFAULT '',
    LoaichitietNGHM VARCHAR(50) COLLATE VN DEFAULT '',
    donvitinh VARCHAR(20) COLLATE VN DEFAULT '',
    soluongtang INTEGER DEFAULT 0,
    Strsoluongtang VARCHAR(50) COLLATE VN DEFAULT '',
    Soluonggiam INTEGER DEFAULT 0,
    Strsoluonggiam VARCHAR(50) COLLATE VN DEFAULT '',
    Soluongcuoinam INTEGER DEFAULT 0,
    Strsoluongcuoinam VARCHAR(50) COLLATE VN DEFAULT '',
    Dongiatang INTEGER DEFAULT 0,
    Strdongiatang VARCHAR(50) COLLATE VN DEFAULT '',
    Dongiagiam INTEGER DEFAULT 0,
    Strdongiagiam VARCHAR(50) COLLATE VN DEFAULT '',
    Dongiacuoinam INTEGER DEFAULT 0,
    Strdongiacuoinam VARCHAR(50) COLLATE VN DEFAULT '',
    Nguyengiatang INTEGER DEFAULT 0,
    Strnguyengiatang VARCHAR(50) COLLATE VN DEFAULT '',
    Nguyengiagiam INTEGER DEFAULT 0,
    Strnguyengiagiam VARCHAR(50) COLLATE VN DEFAULT '',
    Nguyengiacuoinam INTEGER DEFAULT 0,
    Strnguyengiacuoinam VARCHAR(50) COLLATE VN DEFAULT '',
    Sohaomontang INTEGER DEFAULT 0,
    Strsohaomontang VARCHAR(50) COLLATE VN DEFAULT '',
    Sohaomongiam INTEGER DEFAULT 0,
    Strsohaomongiam VARCHAR(50) COLLATE VN DEFAULT '',
    Sohaomonluyke INTEGER DEFAULT 0,
    Strsohaomonluyke VARCHAR(50) COLLATE VN DEFAULT '',
    giatriconlai INTEGER DEFAULT 0,
    strgiatriconlai VARCHAR(50) COLLATE VN DEFAULT '',
    dongcuoi INTEGER DEFAULT 0
);
CREATE INDEX chitietNGHM_IDTSCD ON chitietNGHM (IDTSCD, ngayctchuan);
CREATE INDEX chitietNGHM_linkCTTS ON chitietNGHM (linkCTTS);
CREATE INDEX chitietNGHM_ngayctchuan ON chitietNGHM (ngayctchuan, IDTSCD);

-- Transfers between units.
CREATE TABLE ChuyengiaoTSCD (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    IDTSCD INTEGER DEFAULT 0,
    ngaygiao VARCHAR(10) COLLATE VN DEFAULT '',
    ngaygiaochuan VARCHAR(8) COLLATE VN DEFAULT '',
    Tenphongbangiao VARCHAR(100) COLLATE VN DEFAULT '',
    Tenphongbannhan VARCHAR(100) COLLATE VN DEFAULT '',
    Ghichu VARCHAR(255) COLLATE VN DEFAULT ''
);
CREATE INDEX ChuyengiaoTSCD_IDTSCD ON ChuyengiaoTSCD (IDTSCD);

-- Repairs and warranty work.
CREATE TABLE SuachuaTSCD (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    IDTSCD INTEGER DEFAULT 0,
    Sohieuctsua VARCHAR(30) COLLATE VN DEFAULT '',
    Noisua VARCHAR(255) COLLATE VN DEFAULT '',
    Noidungsua VARCHAR(255) COLLATE VN DEFAULT '',
    Ngaysua VARCHAR(10) COLLATE VN DEFAULT '',
    ngaysuachuan VARCHAR(8) COLLATE VN DEFAULT '',
    Ngaynghiemthu VARCHAR(10) COLLATE VN DEFAULT '',
    Noidungnhiemthu VARCHAR(255) COLLATE VN DEFAULT '',
    Tennguoinghiemthu VARCHAR(100) COLLATE VN DEFAULT '',
    sotiensua INTEGER DEFAULT 0,
    StrSotiensua VARCHAR(50) COLLATE VN DEFAULT '',
    Ghichu VARCHAR(255) COLLATE VN DEFAULT ''
);
CREATE INDEX SuachuaTSCD_IDTSCD ON SuachuaTSCD (IDTSCD);

-- Saved yearly depreciation tables, one row per asset and year.
CREATE TABLE haomonTSCD (
    namhaomon VARCHAR(4) COLLATE VN DEFAULT '',
    idtscd INTEGER DEFAULT 0,
    maloaits VARCHAR(20) COLLATE VN DEFAULT '',
    tenloaits VARCHAR(100) COLLATE VN DEFAULT '',
    tents VARCHAR(150) COLLATE VN DEFAULT '',
    sohieuts VARCHAR(50) COLLATE VN DEFAULT '',
    nguyengia INTEGER DEFAULT 0,
    strnguyengia VARCHAR(50) COLLATE VN DEFAULT '',
    giatriconlai INTEGER DEFAULT 0,
    strgiatriconlai VARCHAR(50) COLLATE VN DEFAULT '',
    tylehaomon INTEGER DEFAULT 0,
    strtylehaomon VARCHAR(50) COLLATE VN DEFAULT '',
    sohaomonnam INTEGER DEFAULT 0,
    strsohaomonnam VARCHAR(50) COLLATE VN DEFAULT '',
    Ghichu VARCHAR(255) COLLATE VN DEFAULT ''
);
CREATE INDEX haomonTSCD_namhaomon ON haomonTSCD (namhaomon);
CREATE UNIQUE INDEX haomonTSCD_namhaomon_idtscd ON haomonTSCD (namhaomon, idtscd);
