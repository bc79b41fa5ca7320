CREATE TABLE lexicon (
  word  TEXT PRIMARY KEY,
  songs INTEGER NOT NULL  -- songs that hold the word, not occurrences
) WITHOUT ROWID;

-- Each word under itself and under every string left by deleting a character or two.
CREATE TABLE lexicon_deletions (
  key  TEXT NOT NULL,
  word TEXT NOT NULL,
  PRIMARY KEY (key, word)
) WITHOUT ROWID;
CREATE INDEX lexicon_deletions_by_word ON lexicon_deletions (word);
