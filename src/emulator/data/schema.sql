-- The emulator's database: test patients and their appointments.
-- The build runs this file, then the test patients, into "emulator.db" in
-- the program folder; the emulator itself never creates or changes tables.
-- Text sizes are the declared VARCHAR lengths: the emulator reads them back
-- to cut longer input, and the CHECKs keep any other writer to them.

CREATE TABLE Patients (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Surname VARCHAR(50) CHECK (length(Surname) <= 50),
  Forename VARCHAR(50) CHECK (length(Forename) <= 50),
  Address1 VARCHAR(50) CHECK (length(Address1) <= 50),
  Address2 VARCHAR(50) CHECK (length(Address2) <= 50),
  Address3 VARCHAR(50) CHECK (length(Address3) <= 50),
  Address4 VARCHAR(50) CHECK (length(Address4) <= 50),
  Address5 VARCHAR(50) CHECK (length(Address5) <= 50),
  Postcode VARCHAR(20) CHECK (length(Postcode) <= 20),
  TelNo VARCHAR(20) CHECK (length(TelNo) <= 20),
  NHSNo VARCHAR(20) CHECK (length(NHSNo) <= 20),
  DOB VARCHAR(20) CHECK (length(DOB) <= 20),
  Title VARCHAR(20) CHECK (length(Title) <= 20),
  RegGP VARCHAR(20) CHECK (length(RegGP) <= 20),
  Sex VARCHAR(20) CHECK (length(Sex) <= 20),
  Previousname VARCHAR(50) CHECK (length(Previousname) <= 50)
);

-- PatientID is the patient's ID held as a number, as the original kept it.
-- Date is "yyyy-mm-dd", Time "hh:mm:ss".
CREATE TABLE Appointments (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  PatientID REAL,
  Date DATE,
  Time TIME,
  Clinician VARCHAR(50) CHECK (length(Clinician) <= 50),
  Site VARCHAR(50) CHECK (length(Site) <= 50)
);

CREATE INDEX patientid ON Appointments (PatientID);
CREATE INDEX Datetime ON Appointments (PatientID, Date COLLATE NOCASE, Time COLLATE NOCASE);
