-- Fixed-assets file VTTS.MDB: table definitions.

CREATE TABLE khoa (
    khoa VARCHAR(10) COLLATE VN DEFAULT '',
    solanupdate INTEGER,
    ngaycapnhatchuan VARCHAR(8) COLLATE VN DEFAULT ''
);
INSERT INTO khoa (khoa, solanupdate, ngaycapnhatchuan) VALUES (' ', NULL, '');

CREATE TABLE TSCD (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    sohieuts VARCHAR(20) COLLATE VN,
    tents VARCHAR(255) COLLATE VN,
    soluong INTEGER DEFAULT 0,
    tenphongban VARCHAR(100) COLLATE VN
);

CREATE TABLE chitietNGHM (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    idts INTEGER
);
