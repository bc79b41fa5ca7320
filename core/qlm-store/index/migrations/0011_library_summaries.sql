-- NULL means not read yet: opening the library fills these from the documents.
ALTER TABLE songs ADD COLUMN key TEXT;
ALTER TABLE shows ADD COLUMN slide_count INTEGER;

CREATE INDEX shows_by_title ON shows (title, id);
CREATE INDEX shows_by_updated_at ON shows (updated_at DESC, id);
