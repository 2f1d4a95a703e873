-- Book-lock date and change stamp of a finance or fixed-assets file; one row
-- (rows/khoa.sql).
CREATE TABLE khoa (
    khoa VARCHAR(10) COLLATE VN DEFAULT '',
    solanupdate INTEGER,
    ngaycapnhatchuan VARCHAR(8) COLLATE VN DEFAULT ''
);
