-- Work database data/HT.MDB: work tables.

CREATE TABLE chitietcttemp (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    diengiai VARCHAR(255) COLLATE VN
);

CREATE TABLE TonghopchitietTHNSCDtemp (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    tendonvi VARCHAR(100) COLLATE VN
);
