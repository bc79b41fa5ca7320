CREATE TABLE media_tags (
  media_id INTEGER NOT NULL REFERENCES media (id) ON DELETE CASCADE,
  tag      TEXT NOT NULL CHECK (tag <> ''),
  PRIMARY KEY (media_id, tag)
) WITHOUT ROWID;
