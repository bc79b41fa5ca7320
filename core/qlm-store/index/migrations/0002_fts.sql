-- No foreign key onto songs: whoever deletes a song must also count its words off the lexicon, and a
-- cascade would hide a caller that forgot.
CREATE TABLE songs_text (
  song_id    INTEGER PRIMARY KEY,
  title      TEXT NOT NULL DEFAULT '',
  authors    TEXT NOT NULL DEFAULT '',
  first_line TEXT NOT NULL DEFAULT '',
  lyrics     TEXT NOT NULL DEFAULT '',
  tags       TEXT NOT NULL DEFAULT ''
);

-- Trigrams make this a substring search. It keeps no copy of the text, so a delete must hand it the
-- old values.
CREATE VIRTUAL TABLE songs_fts USING fts5 (
  title, authors, first_line, lyrics, tags,
  content = 'songs_text', content_rowid = 'song_id', tokenize = 'trigram'
);

CREATE TRIGGER songs_text_after_insert AFTER INSERT ON songs_text BEGIN
  INSERT INTO songs_fts (rowid, title, authors, first_line, lyrics, tags)
  VALUES (new.song_id, new.title, new.authors, new.first_line, new.lyrics, new.tags);
END;

CREATE TRIGGER songs_text_after_delete AFTER DELETE ON songs_text BEGIN
  INSERT INTO songs_fts (songs_fts, rowid, title, authors, first_line, lyrics, tags)
  VALUES ('delete', old.song_id, old.title, old.authors, old.first_line, old.lyrics, old.tags);
END;

CREATE TRIGGER songs_text_after_update AFTER UPDATE ON songs_text BEGIN
  INSERT INTO songs_fts (songs_fts, rowid, title, authors, first_line, lyrics, tags)
  VALUES ('delete', old.song_id, old.title, old.authors, old.first_line, old.lyrics, old.tags);
  INSERT INTO songs_fts (rowid, title, authors, first_line, lyrics, tags)
  VALUES (new.song_id, new.title, new.authors, new.first_line, new.lyrics, new.tags);
END;
