-- A video's optimized copy on this computer. The row outlives a cancelled attempt, so that the attempt
-- number only grows and a late report from an abandoned encode can be refused.
CREATE TABLE media_optimize (
  media_id   INTEGER PRIMARY KEY REFERENCES media (id) ON DELETE CASCADE,
  state      TEXT NOT NULL CHECK (state IN ('none', 'optimizing', 'optimized', 'kept')),
  attempt    INTEGER NOT NULL DEFAULT 0,
  progress   REAL NOT NULL DEFAULT 0,
  copy_file  TEXT NOT NULL DEFAULT '',
  swapped    INTEGER NOT NULL DEFAULT 0,
  updated_at INTEGER NOT NULL
);
