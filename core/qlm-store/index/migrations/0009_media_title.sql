-- An untitled item is shown by its file's name, which is never stored here.
ALTER TABLE media ADD COLUMN title TEXT NOT NULL DEFAULT '';
