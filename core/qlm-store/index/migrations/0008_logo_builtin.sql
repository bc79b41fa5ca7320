ALTER TABLE logos ADD COLUMN builtin INTEGER NOT NULL DEFAULT 0 CHECK (builtin IN (0, 1));
CREATE UNIQUE INDEX logos_one_builtin ON logos (builtin) WHERE builtin = 1;
