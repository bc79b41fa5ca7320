-- Ids are 64-bit values stored by bit pattern, so half of them are negative here. Times are seconds
-- since the Unix epoch. A document's path is relative to the library root, and its file is the truth.

CREATE TABLE schema_version (
  version    INTEGER PRIMARY KEY,
  applied_at INTEGER NOT NULL
);

CREATE TABLE songs (
  id         INTEGER PRIMARY KEY,
  title      TEXT NOT NULL,
  authors    TEXT NOT NULL DEFAULT '[]' CHECK (json_type(authors) = 'array'),
  ccli       TEXT,
  path       TEXT NOT NULL UNIQUE,
  mtime      INTEGER NOT NULL,
  size       INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);

CREATE TABLE shows (
  id         INTEGER PRIMARY KEY,
  title      TEXT NOT NULL,
  path       TEXT NOT NULL UNIQUE,
  mtime      INTEGER NOT NULL,
  size       INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);

CREATE TABLE playlists (
  id           INTEGER PRIMARY KEY,
  name         TEXT NOT NULL,
  service_date INTEGER,  -- days since the Unix epoch
  path         TEXT NOT NULL UNIQUE,
  mtime        INTEGER NOT NULL,
  size         INTEGER NOT NULL,
  updated_at   INTEGER NOT NULL
);
CREATE INDEX playlists_by_service_date ON playlists (service_date DESC);

CREATE TABLE themes (
  id         INTEGER PRIMARY KEY,
  name       TEXT NOT NULL,
  kind       TEXT NOT NULL CHECK (kind IN ('presentation', 'stage')),
  path       TEXT NOT NULL UNIQUE,
  mtime      INTEGER NOT NULL,
  size       INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);

CREATE TABLE hot_folders (
  id        INTEGER PRIMARY KEY,
  path      TEXT NOT NULL UNIQUE,
  recursive INTEGER NOT NULL DEFAULT 1 CHECK (recursive IN (0, 1)),
  enabled   INTEGER NOT NULL DEFAULT 1 CHECK (enabled IN (0, 1))
);

CREATE TABLE media (
  id          INTEGER PRIMARY KEY,
  head_hash   BLOB NOT NULL CHECK (length(head_hash) = 32),
  full_hash   BLOB CHECK (full_hash IS NULL OR length(full_hash) = 32),
  size        INTEGER NOT NULL,
  path_hint   TEXT NOT NULL,
  folder_id   INTEGER REFERENCES hot_folders (id) ON DELETE SET NULL,
  mime        TEXT NOT NULL,
  kind        TEXT NOT NULL CHECK (kind IN ('image', 'video', 'audio')),
  duration_ns INTEGER NOT NULL DEFAULT 0,
  width       INTEGER NOT NULL DEFAULT 0,
  height      INTEGER NOT NULL DEFAULT 0,
  thumb_path  TEXT,
  status      TEXT NOT NULL CHECK (status IN ('ok', 'hash_pending', 'missing')),
  added_at    INTEGER NOT NULL
);
-- Not unique: two different files can share a size and a first mebibyte.
CREATE INDEX media_by_head_hash ON media (head_hash, size);
CREATE UNIQUE INDEX media_by_full_hash ON media (full_hash) WHERE full_hash IS NOT NULL;
CREATE INDEX media_by_folder ON media (folder_id);

CREATE TABLE fonts (
  hash    BLOB PRIMARY KEY CHECK (length(hash) = 32),
  family  TEXT NOT NULL,
  weight  INTEGER NOT NULL CHECK (weight BETWEEN 100 AND 900),
  style   TEXT NOT NULL CHECK (style IN ('normal', 'italic', 'oblique')),
  path    TEXT NOT NULL,
  seen_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX fonts_by_family ON fonts (family, weight, style);

CREATE TABLE settings (
  key   TEXT PRIMARY KEY,
  value TEXT NOT NULL
) WITHOUT ROWID;
