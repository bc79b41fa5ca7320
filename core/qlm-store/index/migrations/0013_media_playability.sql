-- Whether this computer can play a video. No row means unchecked.
CREATE TABLE media_playability (
  media_id        INTEGER PRIMARY KEY REFERENCES media (id) ON DELETE CASCADE,
  state           TEXT NOT NULL CHECK (state IN ('checking', 'ready', 'cant_play', 'may_stutter')),
  reason          TEXT NOT NULL DEFAULT '',
  codec           TEXT NOT NULL DEFAULT '',
  width           INTEGER NOT NULL DEFAULT 0,
  height          INTEGER NOT NULL DEFAULT 0,
  frame_rate      REAL NOT NULL DEFAULT 0,
  bit_depth       INTEGER NOT NULL DEFAULT 0,
  keyframe_gap_ms INTEGER NOT NULL DEFAULT 0,
  checked_at      INTEGER NOT NULL
);
