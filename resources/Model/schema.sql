-- Template of a gateway's database: seven sample tables of one layout, one table
-- of appliances, where each meter type's rows lie, which rows the store rolled up, and
-- the rows set aside for being dated later than the gateway's clock allowed. Inserts give the nine values by
-- position, so the column order is part of the file format. user_version numbers the
-- layout: 0 is the first one (heap tables with three indexes each), 1 these tables with
-- a figure nobody measured stored as a number; the program migrates both to this one
-- when it opens such a file. A value nobody measured (the energy of a meter's first
-- reading, a temperature without a sample) is NULL.
--
-- A sample table holds one row per (gateway, meter, time), stored in that order, so a
-- meter's rows are read by time straight from the table; its one index orders the
-- gateway's rows by time (all-meter totals, newest times, sums by type). Statements
-- that read the gateway's rows by time name it (INDEXED BY <table>_Time): without
-- statistics the planner takes the key's gateway column for selective and would read
-- all of the gateway's rows through the key instead.
PRAGMA journal_mode=WAL;
PRAGMA user_version=2;

CREATE TABLE SecondData (
  ZQ52G_ID    TEXT NOT NULL,
  ZQ52T_ID    TEXT NOT NULL,
  CollectTime TEXT NOT NULL,
  Power       REAL,
  SumEnergy   REAL,
  Energy      REAL,
  Temperature REAL,
  Cost        REAL,
  Type        INTEGER,
  PRIMARY KEY (ZQ52G_ID, ZQ52T_ID, CollectTime)
) WITHOUT ROWID;
CREATE INDEX SecondData_Time ON SecondData (ZQ52G_ID, CollectTime);

CREATE TABLE MinuteData (
  ZQ52G_ID    TEXT NOT NULL,
  ZQ52T_ID    TEXT NOT NULL,
  CollectTime TEXT NOT NULL,
  Power       REAL,
  SumEnergy   REAL,
  Energy      REAL,
  Temperature REAL,
  Cost        REAL,
  Type        INTEGER,
  PRIMARY KEY (ZQ52G_ID, ZQ52T_ID, CollectTime)
) WITHOUT ROWID;
CREATE INDEX MinuteData_Time ON MinuteData (ZQ52G_ID, CollectTime);

CREATE TABLE HourData (
  ZQ52G_ID    TEXT NOT NULL,
  ZQ52T_ID    TEXT NOT NULL,
  CollectTime TEXT NOT NULL,
  Power       REAL,
  SumEnergy   REAL,
  Energy      REAL,
  Temperature REAL,
  Cost        REAL,
  Type        INTEGER,
  PRIMARY KEY (ZQ52G_ID, ZQ52T_ID, CollectTime)
) WITHOUT ROWID;
CREATE INDEX HourData_Time ON HourData (ZQ52G_ID, CollectTime);

CREATE TABLE DayData (
  ZQ52G_ID    TEXT NOT NULL,
  ZQ52T_ID    TEXT NOT NULL,
  CollectTime TEXT NOT NULL,
  Power       REAL,
  SumEnergy   REAL,
  Energy      REAL,
  Temperature REAL,
  Cost        REAL,
  Type        INTEGER,
  PRIMARY KEY (ZQ52G_ID, ZQ52T_ID, CollectTime)
) WITHOUT ROWID;
CREATE INDEX DayData_Time ON DayData (ZQ52G_ID, CollectTime);

CREATE TABLE WeekData (
  ZQ52G_ID    TEXT NOT NULL,
  ZQ52T_ID    TEXT NOT NULL,
  CollectTime TEXT NOT NULL,
  Power       REAL,
  SumEnergy   REAL,
  Energy      REAL,
  Temperature REAL,
  Cost        REAL,
  Type        INTEGER,
  PRIMARY KEY (ZQ52G_ID, ZQ52T_ID, CollectTime)
) WITHOUT ROWID;
CREATE INDEX WeekData_Time ON WeekData (ZQ52G_ID, CollectTime);

CREATE TABLE MonthData (
  ZQ52G_ID    TEXT NOT NULL,
  ZQ52T_ID    TEXT NOT NULL,
  CollectTime TEXT NOT NULL,
  Power       REAL,
  SumEnergy   REAL,
  Energy      REAL,
  Temperature REAL,
  Cost        REAL,
  Type        INTEGER,
  PRIMARY KEY (ZQ52G_ID, ZQ52T_ID, CollectTime)
) WITHOUT ROWID;
CREATE INDEX MonthData_Time ON MonthData (ZQ52G_ID, CollectTime);

CREATE TABLE YearData (
  ZQ52G_ID    TEXT NOT NULL,
  ZQ52T_ID    TEXT NOT NULL,
  CollectTime TEXT NOT NULL,
  Power       REAL,
  SumEnergy   REAL,
  Energy      REAL,
  Temperature REAL,
  Cost        REAL,
  Type        INTEGER,
  PRIMARY KEY (ZQ52G_ID, ZQ52T_ID, CollectTime)
) WITHOUT ROWID;
CREATE INDEX YearData_Time ON YearData (ZQ52G_ID, CollectTime);

-- The first and last CollectTime of each type's rows per table and gateway, kept by the
-- store as it writes: a search by type looks only there, so asking for a type the
-- gateway has no rows of (generation in a home without solar panels) reads nothing
-- instead of every row. A type index on the seconds and minutes would cost a fifth of
-- the file.
CREATE TABLE TypeSpans (
  TableName TEXT    NOT NULL,
  ZQ52G_ID  TEXT    NOT NULL,
  Type      INTEGER NOT NULL,
  First     TEXT    NOT NULL,
  Last      TEXT    NOT NULL,
  PRIMARY KEY (TableName, ZQ52G_ID, Type)
) WITHOUT ROWID;

-- The rows of the hour, day, month and year tables that the store rolled up itself
-- (the current period, or one whose reading never came), as against the readings a
-- gateway sent: collection asks again for what lies after the newest reading. A file
-- made before this table gets it when first needed.
CREATE TABLE RolledUp (
  TableName   TEXT NOT NULL,
  ZQ52G_ID    TEXT NOT NULL,
  ZQ52T_ID    TEXT NOT NULL,
  CollectTime TEXT NOT NULL,
  PRIMARY KEY (TableName, ZQ52G_ID, ZQ52T_ID, CollectTime)
) WITHOUT ROWID;

-- Rows moved out of the sample tables because they are dated later than the gateway's
-- clock allows (stored while that clock was ahead): kept, with the table they came from
-- and when they were moved, but no longer counted. A file made before this table gets
-- it when first needed.
CREATE TABLE SetAside (
  TableName   TEXT NOT NULL,
  ZQ52G_ID    TEXT NOT NULL,
  ZQ52T_ID    TEXT NOT NULL,
  CollectTime TEXT NOT NULL,
  Power       REAL,
  SumEnergy   REAL,
  Energy      REAL,
  Temperature REAL,
  Cost        REAL,
  Type        INTEGER,
  MovedAt     TEXT NOT NULL,
  PRIMARY KEY (TableName, ZQ52G_ID, ZQ52T_ID, CollectTime)
) WITHOUT ROWID;

-- The figures of each day that the insights read over months and years, rolled up from
-- the day's minute rows as they are stored: the gateway's flows through its grid
-- connection, netted minute by minute over the minutes every reporting meter knows
-- (GridDays), and each meter's always-on load, the 1st percentile of its minute power
-- over the day and over its night, 00:00 to 06:00 (BaseLoadDays). Day is the day's
-- start as in DayData. A file made before these tables gets them when first needed, and
-- its days are rolled up by the runs that follow.
CREATE TABLE GridDays (
  ZQ52G_ID       TEXT    NOT NULL,
  Day            TEXT    NOT NULL,
  Imported       REAL,
  Exported       REAL,
  HouseLoad      REAL,
  Generated      REAL,
  Minutes        INTEGER NOT NULL,
  SkippedMinutes INTEGER NOT NULL,
  PRIMARY KEY (ZQ52G_ID, Day)
) WITHOUT ROWID;

CREATE TABLE BaseLoadDays (
  ZQ52G_ID     TEXT    NOT NULL,
  ZQ52T_ID     TEXT    NOT NULL,
  Day          TEXT    NOT NULL,
  DayBase      REAL,
  DayMinutes   INTEGER NOT NULL,
  NightBase    REAL,
  NightMinutes INTEGER NOT NULL,
  PRIMARY KEY (ZQ52G_ID, ZQ52T_ID, Day)
) WITHOUT ROWID;

-- The alerts raised for the gateway, each once for its rule, meter (empty for the
-- gateway) and key (the day it is about, or the newest minute before a break), shown on
-- the main screen until seen. A file made before this table gets it when first needed.
CREATE TABLE Alerts (
  Id       INTEGER PRIMARY KEY,
  ZQ52G_ID TEXT    NOT NULL,
  RaisedAt TEXT    NOT NULL,
  Rule     TEXT    NOT NULL,
  ZQ52T_ID TEXT    NOT NULL,
  Key      TEXT    NOT NULL,
  Text     TEXT    NOT NULL,
  Seen     INTEGER NOT NULL DEFAULT 0,
  UNIQUE (ZQ52G_ID, Rule, ZQ52T_ID, Key)
);

-- Prices per kWh imported from a supplier's file of dynamic prices: each in force for
-- Minutes from StartTime (the wall-clock form of the sample tables). A file imported
-- again replaces the prices of its span. A file made before this table gets it when
-- first needed.
CREATE TABLE DynamicPrices (
  ZQ52G_ID  TEXT    NOT NULL,
  StartTime TEXT    NOT NULL,
  Minutes   INTEGER NOT NULL,
  Price     REAL    NOT NULL,
  PRIMARY KEY (ZQ52G_ID, StartTime)
) WITHOUT ROWID;

CREATE TABLE Electricity (
  appliance   TEXT,
  consumption REAL,
  power       REAL
);
