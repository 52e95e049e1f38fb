-- Template of a gateway's database: seven sample tables of one layout, one
-- table of appliances. Inserts give the nine values by position, so the column
-- order is part of the file format.
PRAGMA journal_mode=WAL;

CREATE TABLE SecondData (
  ZQ52G_ID    TEXT NOT NULL,
  ZQ52T_ID    TEXT NOT NULL,
  CollectTime TEXT NOT NULL,
  Power       REAL,
  SumEnergy   REAL,
  Energy      REAL,
  Temperature REAL,
  Cost        REAL,
  Type        INTEGER
);
-- one meter's rows in time order; the gateway's rows in time order; one type's rows in time order
CREATE INDEX SecondData_Meter ON SecondData (ZQ52G_ID, ZQ52T_ID, CollectTime);
CREATE INDEX SecondData_Time ON SecondData (ZQ52G_ID, CollectTime);
CREATE INDEX SecondData_Type ON SecondData (ZQ52G_ID, Type, CollectTime);

CREATE TABLE MinuteData (
  ZQ52G_ID    TEXT NOT NULL,
  ZQ52T_ID    TEXT NOT NULL,
  CollectTime TEXT NOT NULL,
  Power       REAL,
  SumEnergy   REAL,
  Energy      REAL,
  Temperature REAL,
  Cost        REAL,
  Type        INTEGER
);
-- one meter's rows in time order; the gateway's rows in time order; one type's rows in time order
CREATE INDEX MinuteData_Meter ON MinuteData (ZQ52G_ID, ZQ52T_ID, CollectTime);
CREATE INDEX MinuteData_Time ON MinuteData (ZQ52G_ID, CollectTime);
CREATE INDEX MinuteData_Type ON MinuteData (ZQ52G_ID, Type, CollectTime);

CREATE TABLE HourData (
  ZQ52G_ID    TEXT NOT NULL,
  ZQ52T_ID    TEXT NOT NULL,
  CollectTime TEXT NOT NULL,
  Power       REAL,
  SumEnergy   REAL,
  Energy      REAL,
  Temperature REAL,
  Cost        REAL,
  Type        INTEGER
);
-- one meter's rows in time order; the gateway's rows in time order; one type's rows in time order
CREATE INDEX HourData_Meter ON HourData (ZQ52G_ID, ZQ52T_ID, CollectTime);
CREATE INDEX HourData_Time ON HourData (ZQ52G_ID, CollectTime);
CREATE INDEX HourData_Type ON HourData (ZQ52G_ID, Type, CollectTime);

CREATE TABLE DayData (
  ZQ52G_ID    TEXT NOT NULL,
  ZQ52T_ID    TEXT NOT NULL,
  CollectTime TEXT NOT NULL,
  Power       REAL,
  SumEnergy   REAL,
  Energy      REAL,
  Temperature REAL,
  Cost        REAL,
  Type        INTEGER
);
-- one meter's rows in time order; the gateway's rows in time order; one type's rows in time order
CREATE INDEX DayData_Meter ON DayData (ZQ52G_ID, ZQ52T_ID, CollectTime);
CREATE INDEX DayData_Time ON DayData (ZQ52G_ID, CollectTime);
CREATE INDEX DayData_Type ON DayData (ZQ52G_ID, Type, CollectTime);

CREATE TABLE WeekData (
  ZQ52G_ID    TEXT NOT NULL,
  ZQ52T_ID    TEXT NOT NULL,
  CollectTime TEXT NOT NULL,
  Power       REAL,
  SumEnergy   REAL,
  Energy      REAL,
  Temperature REAL,
  Cost        REAL,
  Type        INTEGER
);
-- one meter's rows in time order; the gateway's rows in time order; one type's rows in time order
CREATE INDEX WeekData_Meter ON WeekData (ZQ52G_ID, ZQ52T_ID, CollectTime);
CREATE INDEX WeekData_Time ON WeekData (ZQ52G_ID, CollectTime);
CREATE INDEX WeekData_Type ON WeekData (ZQ52G_ID, Type, CollectTime);

CREATE TABLE MonthData (
  ZQ52G_ID    TEXT NOT NULL,
  ZQ52T_ID    TEXT NOT NULL,
  CollectTime TEXT NOT NULL,
  Power       REAL,
  SumEnergy   REAL,
  Energy      REAL,
  Temperature REAL,
  Cost        REAL,
  Type        INTEGER
);
-- one meter's rows in time order; the gateway's rows in time order; one type's rows in time order
CREATE INDEX MonthData_Meter ON MonthData (ZQ52G_ID, ZQ52T_ID, CollectTime);
CREATE INDEX MonthData_Time ON MonthData (ZQ52G_ID, CollectTime);
CREATE INDEX MonthData_Type ON MonthData (ZQ52G_ID, Type, CollectTime);

CREATE TABLE YearData (
  ZQ52G_ID    TEXT NOT NULL,
  ZQ52T_ID    TEXT NOT NULL,
  CollectTime TEXT NOT NULL,
  Power       REAL,
  SumEnergy   REAL,
  Energy      REAL,
  Temperature REAL,
  Cost        REAL,
  Type        INTEGER
);
-- one meter's rows in time order; the gateway's rows in time order; one type's rows in time order
CREATE INDEX YearData_Meter ON YearData (ZQ52G_ID, ZQ52T_ID, CollectTime);
CREATE INDEX YearData_Time ON YearData (ZQ52G_ID, CollectTime);
CREATE INDEX YearData_Type ON YearData (ZQ52G_ID, Type, CollectTime);

CREATE TABLE Electricity (
  appliance   TEXT,
  consumption REAL,
  power       REAL
);
