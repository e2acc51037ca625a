-- The question bank's tables, in the column order the programs rely on
-- (tbl_ExamInfo starts with Exam_ID; tbl_ExamMain with Exam_ID, Exam_Code).
-- Text compares ignoring ASCII case, so that a paper code or file name matches
-- however its letters were typed ("bs01" finds "BS01"); Yes/No columns cannot
-- hold Null: storing Null stores No.

CREATE TABLE tbl_ExamInfo (
  Exam_ID             TEXT(10) COLLATE NOCASE PRIMARY KEY NOT NULL,
  Exam_Name           TEXT(50) COLLATE NOCASE,
  Exam_Subject        TEXT(50) COLLATE NOCASE,
  Exam_Time           INTEGER,
  Exam_Type           TEXT(2) COLLATE NOCASE,
  Exam_FileName       TEXT(50) COLLATE NOCASE,
  Exam_File           BLOB,
  Exam_AnswerFileName TEXT(50) COLLATE NOCASE,
  Exam_AnswerFile     BLOB
);

CREATE TABLE tbl_Choice (
  Rec_ID     INTEGER PRIMARY KEY AUTOINCREMENT,
  Rec_ExamID TEXT(10) COLLATE NOCASE,
  Rec_QNo    INTEGER,
  Rec_Title  TEXT,
  Answer_A   TEXT,
  Answer_B   TEXT,
  Answer_C   TEXT,
  Answer_D   TEXT,
  Rec_Answer TEXT(10) COLLATE NOCASE,
  Rec_Score  REAL,
  Rec_Analy  TEXT
);

-- Rec_Answer is widened beyond its declared 10 characters: questions with two
-- blanks and alternatives need more.
CREATE TABLE tbl_Blank (
  Rec_ID     INTEGER PRIMARY KEY AUTOINCREMENT,
  Rec_ExamID TEXT(10) COLLATE NOCASE,
  Rec_QNo    INTEGER,
  Rec_Title  TEXT,
  Rec_Answer TEXT(255) COLLATE NOCASE,
  Rec_Score  REAL,
  Rec_Analy  TEXT
);

CREATE TABLE tbl_Operation (
  Rec_ExamID TEXT(10) COLLATE NOCASE,
  Rec_QNo    INTEGER,
  Rec_Title  TEXT,
  Rec_Score  INTEGER,
  Rec_Analy  TEXT
);

CREATE TABLE tbl_ExamMain (
  Exam_ID        INTEGER PRIMARY KEY AUTOINCREMENT,
  Exam_Code      TEXT(10) COLLATE NOCASE,
  Exam_Type      TEXT(2) COLLATE NOCASE,
  Exam_Execise   TEXT(6) COLLATE NOCASE,
  Exam_StartTime TEXT,
  Exam_EndTime   TEXT,
  Exam_Score     INTEGER,
  Exam_HandOFF   INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
  Minute_Left    INTEGER,
  Second_Left    INTEGER
);

-- No key column: a row is found by its rowid.
CREATE TABLE tbl_ExamQuestion (
  Exam_ID         INTEGER,
  Exam_Qtype      TEXT(2) COLLATE NOCASE,
  Exam_qTable     TEXT(20) COLLATE NOCASE,
  Exam_tblID      INTEGER,
  Exam_qNo        INTEGER,
  Exam_blIndex    INTEGER,
  Exam_qStdAnswer TEXT(255) COLLATE NOCASE,
  Exam_userAnswer TEXT(255) COLLATE NOCASE,
  Exam_qCorrect   INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0
);

CREATE INDEX idx_Choice_Exam ON tbl_Choice(Rec_ExamID, Rec_QNo);
CREATE INDEX idx_Blank_Exam ON tbl_Blank(Rec_ExamID, Rec_QNo);
CREATE INDEX idx_Operation_Exam ON tbl_Operation(Rec_ExamID, Rec_QNo);
CREATE INDEX idx_ExamQuestion_Exam ON tbl_ExamQuestion(Exam_ID, Exam_Qtype, Exam_qNo);
