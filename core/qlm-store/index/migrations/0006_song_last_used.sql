-- NULL means never live.
ALTER TABLE songs ADD COLUMN last_used_at INTEGER;

-- Each order ends in the id, so that paging shows every row once.
CREATE INDEX songs_by_title ON songs (title, id);
CREATE INDEX songs_by_updated_at ON songs (updated_at DESC, id);
CREATE INDEX songs_by_last_used_at ON songs (last_used_at DESC, id);
