CREATE TABLE "Mixed Case" (id integer, amount numeric(20,6), at timestamp, data bytea, note text, name varchar(20));
INSERT INTO "Mixed Case" VALUES
  (1, 12345678901234.123456, '2024-02-29 23:59:58.125', '\x00ff10', 'Grüße 日本 it''s', 'abc'),
  (2, NULL, NULL, NULL, NULL, NULL),
  (3, -0.000001, '1999-12-31 00:00:00', '\x', '', 'ÿ');
CREATE TABLE plain (v text);
CREATE TABLE times (t time);
INSERT INTO times VALUES ('12:34:56.789'), (NULL), ('00:00:00');
