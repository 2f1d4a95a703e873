-- Book-lock date and change stamp of a finance or fixed-assets file; one row
-- (rows/khoa.sql). madulieu: the identity a fixed-assets file takes when the
-- program first opens it (40 hex digits), which its copies keep and another
-- unit's data set never has; an import knows the file's cards by it.
CREATE TABLE khoa (
    khoa VARCHAR(10) COLLATE VN DEFAULT '',
    solanupdate INTEGER,
    ngaycapnhatchuan VARCHAR(8) COLLATE VN DEFAULT '',
    madulieu VARCHAR(40) COLLATE VN DEFAULT ''
);
