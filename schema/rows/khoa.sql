-- The one row of khoa.
INSERT INTO khoa (khoa, solanupdate, ngaycapnhatchuan) VALUES (' ', NULL, '');
