-- The root that this index describes. Its device and inode are hexadecimal text, because they need
-- not fit a signed integer.
CREATE TABLE library_root (
  id      INTEGER PRIMARY KEY CHECK (id = 1),
  path    TEXT NOT NULL,
  volume  TEXT,
  file_id TEXT,
  CHECK ((volume IS NULL) = (file_id IS NULL))
);
