ALTER TABLE media_optimize ADD COLUMN purpose TEXT NOT NULL DEFAULT 'optimize'
  CHECK (purpose IN ('optimize', 'convert'));
ALTER TABLE media_optimize ADD COLUMN downloading INTEGER NOT NULL DEFAULT 0;
ALTER TABLE media_optimize ADD COLUMN failure TEXT NOT NULL DEFAULT '';

ALTER TABLE media_playability ADD COLUMN container_codec TEXT NOT NULL DEFAULT ''
  CHECK (container_codec IN ('', 'h264', 'hevc', 'vp8', 'vp9', 'av1'));
