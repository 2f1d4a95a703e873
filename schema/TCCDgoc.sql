-- Finance file TCCD<yyyy>.MDB: table definitions.
-- Text columns compare without regard to case (collation VN).

CREATE TABLE khoa (
    khoa VARCHAR(10) COLLATE VN DEFAULT '',
    solanupdate INTEGER,
    ngaycapnhatchuan VARCHAR(8) COLLATE VN DEFAULT ''
);
INSERT INTO khoa (khoa, solanupdate, ngaycapnhatchuan) VALUES (' ', NULL, '');

CREATE TABLE chungtu (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    soct VARCHAR(20) COLLATE VN,
    ngayct VARCHAR(10) COLLATE VN,
    ngayctchuan VARCHAR(8) COLLATE VN,
    loaict VARCHAR(50) COLLATE VN,
    nguoigiaodich VARCHAR(100) COLLATE VN
);

CREATE TABLE TonghopchitietTHNSCD (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    tendonvi VARCHAR(100) COLLATE VN
);
