CREATE TABLE passages (
  id          INTEGER PRIMARY KEY,
  reference   TEXT NOT NULL,  -- the range key, such as '3:16-e,4:1-2'
  translation TEXT NOT NULL,
  book        INTEGER NOT NULL,
  first_verse INTEGER NOT NULL,  -- a verse key, which sorts in reading order
  path        TEXT NOT NULL UNIQUE,
  mtime       INTEGER NOT NULL,
  size        INTEGER NOT NULL,
  updated_at  INTEGER NOT NULL
);
CREATE INDEX passages_match ON passages (translation, book, reference);
