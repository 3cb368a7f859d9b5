-- Sample database of Tessaly: a small music library.
PRAGMA foreign_keys = ON;
BEGIN;
CREATE TABLE genres (
  genre_id INTEGER PRIMARY KEY,
  name VARCHAR(40) NOT NULL UNIQUE
);
CREATE TABLE artists (
  artist_id INTEGER PRIMARY KEY AUTOINCREMENT,
  name VARCHAR(80) NOT NULL,
  country CHAR(2),
  added TIMESTAMP DEFAULT CURRENT_TIMESTAMP
);
CREATE TABLE albums (
  album_id INTEGER PRIMARY KEY AUTOINCREMENT,
  artist_id INTEGER NOT NULL REFERENCES artists(artist_id),
  genre_id INTEGER REFERENCES genres(genre_id),
  title VARCHAR(120) NOT NULL,
  released INTEGER CHECK (released > 1900),
  cover BLOB
);
CREATE TABLE tracks (
  track_id INTEGER PRIMARY KEY AUTOINCREMENT,
  album_id INTEGER NOT NULL REFERENCES albums(album_id),
  position INTEGER NOT NULL,
  title VARCHAR(120) NOT NULL,
  seconds INTEGER NOT NULL DEFAULT 0,
  price NUMERIC(6,2) DEFAULT 0.99,
  lyrics TEXT
);
CREATE TABLE playlists (
  playlist_id INTEGER PRIMARY KEY AUTOINCREMENT,
  name VARCHAR(60) NOT NULL,
  created DATE
);
CREATE TABLE playlist_tracks (
  playlist_id INTEGER NOT NULL REFERENCES playlists(playlist_id),
  track_id INTEGER NOT NULL REFERENCES tracks(track_id),
  position INTEGER NOT NULL,
  PRIMARY KEY (playlist_id, track_id)
);
CREATE INDEX albums_by_artist ON albums (artist_id);
CREATE UNIQUE INDEX tracks_by_album ON tracks (album_id, position);
CREATE INDEX artists_by_name ON artists (name);
CREATE VIEW album_summary AS
  SELECT al.album_id, ar.name AS artist, al.title, al.released,
         COUNT(t.track_id) AS tracks, SUM(t.seconds) AS seconds
  FROM albums al JOIN artists ar ON ar.artist_id = al.artist_id
  LEFT JOIN tracks t ON t.album_id = al.album_id
  GROUP BY al.album_id;
CREATE TRIGGER albums_delete_tracks AFTER DELETE ON albums
FOR EACH ROW BEGIN
  DELETE FROM tracks WHERE album_id = OLD.album_id;
END;
CREATE TRIGGER tracks_delete_from_playlists AFTER DELETE ON tracks
FOR EACH ROW BEGIN
  DELETE FROM playlist_tracks WHERE track_id = OLD.track_id;
END;
CREATE TRIGGER tracks_check_seconds BEFORE INSERT ON tracks
FOR EACH ROW WHEN NEW.seconds < 0 BEGIN
  SELECT RAISE(ABORT, 'A track cannot be shorter than nothing.');
END;
INSERT INTO genres VALUES (1, 'Jazz');
INSERT INTO genres VALUES (2, 'Ambient');
INSERT INTO genres VALUES (3, 'Folk');
INSERT INTO genres VALUES (4, 'Tango');
INSERT INTO genres VALUES (5, 'Electronic');
INSERT INTO genres VALUES (6, 'Classical');
INSERT INTO artists (artist_id, name, country, added) VALUES (1, 'Ada Lumen', 'UK', '2024-01-11 10:01:00');
INSERT INTO artists (artist_id, name, country, added) VALUES (2, 'The Quiet Hours', 'US', '2024-02-12 10:02:00');
INSERT INTO artists (artist_id, name, country, added) VALUES (3, 'Karin Vest', 'SE', '2024-03-13 10:03:00');
INSERT INTO artists (artist_id, name, country, added) VALUES (4, 'Orquesta Río', 'AR', '2024-04-14 10:04:00');
INSERT INTO artists (artist_id, name, country, added) VALUES (5, 'Mino & Tal', 'JP', '2024-05-15 10:05:00');
INSERT INTO albums VALUES (1, 1, 1, 'Northern Lights', 2016, X'89504E470D0A1A0A0000000D49484452000000080000000808020000004B6D29DC0000001149444154789C633811608315310C2D090059B755016A3CD9910000000049454E44AE426082');
INSERT INTO tracks VALUES (1, 1, 1, 'Field', 144, 0.99, NULL);
INSERT INTO tracks VALUES (2, 1, 2, 'Glass Ember River', 379, 0.99, NULL);
INSERT INTO tracks VALUES (3, 1, 3, 'Morning', 396, 0.99, 'quiet quiet morning dream morning quiet
river glass dream river field river
dream river stone echo quiet stone');
INSERT INTO tracks VALUES (4, 1, 4, 'Echo Winter Glass', 417, 1.49, NULL);
INSERT INTO tracks VALUES (5, 1, 5, 'Harbour Ember Glass', 400, 1.49, NULL);
INSERT INTO tracks VALUES (6, 1, 6, 'River', 180, 1.49, 'harbour orbit quiet silver blue blue
ember echo dream winter dream morning
echo orbit silver blue echo morning');
INSERT INTO albums VALUES (2, 1, 3, 'Harbour Songs', 2019, X'89504E470D0A1A0A0000000D49484452000000080000000808020000004B6D29DC0000001149444154789C63D0885A8015310C2D0900366C4881528244950000000049454E44AE426082');
INSERT INTO tracks VALUES (7, 2, 1, 'Silver', 197, 1.29, NULL);
INSERT INTO tracks VALUES (8, 2, 2, 'River Morning', 405, 1.49, NULL);
INSERT INTO tracks VALUES (9, 2, 3, 'Silver Ember', 372, 0.99, 'orbit blue morning morning paper orbit
morning river echo blue echo field
ember light blue ember winter glass');
INSERT INTO tracks VALUES (10, 2, 4, 'Echo', 186, 1.49, NULL);
INSERT INTO tracks VALUES (11, 2, 5, 'Field', 320, 1.29, NULL);
INSERT INTO tracks VALUES (12, 2, 6, 'Winter', 213, 1.29, 'blue field paper stone quiet paper
quiet ember field dream stone morning
winter stone dream dream light orbit');
INSERT INTO tracks VALUES (13, 2, 7, 'Light Stone', 334, 1.49, NULL);
INSERT INTO albums VALUES (3, 2, 2, 'Late Trains', 2012, X'89504E470D0A1A0A0000000D49484452000000080000000808020000004B6D29DC0000001149444154789C637876220A2B62185A1200EEB68201422573CB0000000049454E44AE426082');
INSERT INTO tracks VALUES (14, 3, 1, 'Silver Stone River', 353, 1.49, NULL);
INSERT INTO tracks VALUES (15, 3, 2, 'Field Field Field', 321, 0.99, NULL);
INSERT INTO tracks VALUES (16, 3, 3, 'Field River', 249, 1.29, 'harbour morning harbour blue winter glass
silver river glass light stone glass
ember light morning harbour field stone');
INSERT INTO tracks VALUES (17, 3, 4, 'Ember Orbit Glass', 179, 1.29, NULL);
INSERT INTO tracks VALUES (18, 3, 5, 'Orbit Orbit', 279, 0.99, NULL);
INSERT INTO tracks VALUES (19, 3, 6, 'Glass', 219, 0.99, 'silver paper orbit winter light harbour
ember stone light echo morning paper
ember winter ember dream silver dream');
INSERT INTO albums VALUES (4, 2, 2, 'Paper Moons', 2015, X'89504E470D0A1A0A0000000D49484452000000080000000808020000004B6D29DC0000001149444154789C63885A908215310C2D09002E46578100BE0D7B0000000049454E44AE426082');
INSERT INTO tracks VALUES (20, 4, 1, 'Dream Harbour Orbit', 302, 1.49, NULL);
INSERT INTO tracks VALUES (21, 4, 2, 'Light', 263, 1.29, NULL);
INSERT INTO tracks VALUES (22, 4, 3, 'Harbour Ember', 222, 1.29, 'blue ember ember morning dream glass
dream orbit harbour silver harbour orbit
light orbit ember morning glass field');
INSERT INTO tracks VALUES (23, 4, 4, 'Quiet', 290, 0.99, NULL);
INSERT INTO tracks VALUES (24, 4, 5, 'Field Blue Field', 163, 1.49, NULL);
INSERT INTO tracks VALUES (25, 4, 6, 'Winter', 228, 1.29, 'stone light stone blue stone orbit
ember stone stone light light glass
stone quiet harbour harbour light paper');
INSERT INTO tracks VALUES (26, 4, 7, 'Dream Silver Paper', 398, 1.29, NULL);
INSERT INTO albums VALUES (5, 3, 3, 'Vinterljus', 2018, X'89504E470D0A1A0A0000000D49484452000000080000000808020000004B6D29DC0000001149444154789C639866330D2B62185A12002AD55A01BD5542F50000000049454E44AE426082');
INSERT INTO tracks VALUES (27, 5, 1, 'Ember', 354, 1.49, NULL);
INSERT INTO tracks VALUES (28, 5, 2, 'Quiet Stone Stone', 388, 1.49, NULL);
INSERT INTO tracks VALUES (29, 5, 3, 'Blue', 407, 0.99, 'winter light stone winter stone orbit
glass river silver orbit glass river
dream harbour paper river glass blue');
INSERT INTO tracks VALUES (30, 5, 4, 'Blue', 286, 1.49, NULL);
INSERT INTO tracks VALUES (31, 5, 5, 'Harbour Paper Blue', 380, 1.49, NULL);
INSERT INTO albums VALUES (6, 4, 4, 'Noches de Abril', 2010, X'89504E470D0A1A0A0000000D49484452000000080000000808020000004B6D29DC0000000F49444154789C63B0C101188696040095C72D01ACAB80D40000000049454E44AE426082');
INSERT INTO tracks VALUES (32, 6, 1, 'Dream Paper Harbour', 349, 0.99, NULL);
INSERT INTO tracks VALUES (33, 6, 2, 'Glass Field', 346, 1.29, NULL);
INSERT INTO tracks VALUES (34, 6, 3, 'Dream', 340, 1.49, 'quiet morning harbour echo glass stone
ember stone paper stone blue dream
glass field orbit winter dream winter');
INSERT INTO tracks VALUES (35, 6, 4, 'Silver Quiet', 220, 1.29, NULL);
INSERT INTO tracks VALUES (36, 6, 5, 'Morning Ember', 129, 1.29, NULL);
INSERT INTO tracks VALUES (37, 6, 6, 'Blue Blue Light', 394, 1.49, 'field silver echo morning glass dream
glass morning paper paper river winter
paper stone quiet paper field stone');
INSERT INTO tracks VALUES (38, 6, 7, 'Orbit Silver Morning', 262, 0.99, NULL);
INSERT INTO albums VALUES (7, 4, 4, 'Milonga Azul', 2014, X'89504E470D0A1A0A0000000D49484452000000080000000808020000004B6D29DC0000001149444154789C6310E9598515310C2D0900172852819AD436730000000049454E44AE426082');
INSERT INTO tracks VALUES (39, 7, 1, 'Morning Paper', 128, 1.49, NULL);
INSERT INTO tracks VALUES (40, 7, 2, 'Paper', 162, 1.49, NULL);
INSERT INTO tracks VALUES (41, 7, 3, 'Morning', 391, 0.99, 'paper glass blue light silver quiet
paper stone river dream glass winter
paper river winter harbour echo echo');
INSERT INTO tracks VALUES (42, 7, 4, 'Blue Winter', 258, 1.29, NULL);
INSERT INTO tracks VALUES (43, 7, 5, 'Paper', 138, 0.99, NULL);
INSERT INTO albums VALUES (8, 5, 5, 'Circuit Garden', 2021, X'89504E470D0A1A0A0000000D49484452000000080000000808020000004B6D29DC0000001149444154789C63F8D0A48115310C2D09003F2066819C8B16AF0000000049454E44AE426082');
INSERT INTO tracks VALUES (44, 8, 1, 'Harbour Orbit Dream', 348, 0.99, NULL);
INSERT INTO tracks VALUES (45, 8, 2, 'Quiet Orbit Field', 379, 1.29, NULL);
INSERT INTO tracks VALUES (46, 8, 3, 'Harbour Dream Silver', 355, 0.99, 'harbour stone field ember river stone
light morning paper quiet winter river
morning field echo dream echo river');
INSERT INTO tracks VALUES (47, 8, 4, 'Paper', 348, 0.99, NULL);
INSERT INTO playlists VALUES (1, 'Evening', '2024-11-02'), (2, 'Road trip', '2025-03-15');
INSERT INTO playlist_tracks VALUES (1, 17, 1);
INSERT INTO playlist_tracks VALUES (1, 24, 2);
INSERT INTO playlist_tracks VALUES (1, 22, 3);
INSERT INTO playlist_tracks VALUES (1, 36, 4);
INSERT INTO playlist_tracks VALUES (1, 21, 5);
INSERT INTO playlist_tracks VALUES (2, 16, 1);
INSERT INTO playlist_tracks VALUES (2, 3, 2);
INSERT INTO playlist_tracks VALUES (2, 20, 3);
INSERT INTO playlist_tracks VALUES (2, 14, 4);
INSERT INTO playlist_tracks VALUES (2, 23, 5);
COMMIT;
