-- Apart from the media catalogue, so that no media list can show a logo by forgetting a filter.
CREATE TABLE logos (
  id        INTEGER PRIMARY KEY,
  name      TEXT NOT NULL,
  file      TEXT NOT NULL UNIQUE,
  full_hash BLOB NOT NULL UNIQUE CHECK (length(full_hash) = 32),
  size      INTEGER NOT NULL CHECK (size >= 0),
  width     INTEGER NOT NULL CHECK (width > 0),
  height    INTEGER NOT NULL CHECK (height > 0),
  used_seq  INTEGER NOT NULL,  -- a counter, which still orders when the clock is set back
  added_at  INTEGER NOT NULL
);
CREATE INDEX logos_by_used_seq ON logos (used_seq DESC, id);
