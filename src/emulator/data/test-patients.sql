-- The emulator's test patients and their appointments, loaded by the build
-- into emulator.db after schema.sql. NHS numbers are from the 999 range,
-- which is never issued to real patients, and pass the modulus-11 check.
-- Appointment dates count from the day the database is built, so a fresh
-- build always has coming appointments.

INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (1, 'Mrs', 'Jane', 'Ashworth', '12 Mill Lane', 'Tarnell', 'Westshire', '', '', 'TN4 2QB', '01632 960101', '999 951 4391', '03/02/1958', 'Dr E Sample', 'F', '');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (2, 'Mr', 'David', 'Ashworth', '12 Mill Lane', 'Tarnell', 'Westshire', '', '', 'TN4 2QB', '01632 960101', '999 147 1871', '17/09/1955', 'Dr E Sample', 'M', '');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (3, 'Miss', 'Chloe', 'Bramley', 'Flat 3', 'Orchard Court', '27 Station Road', 'Tarnell', 'Westshire', 'TN1 5HX', '07700 900213', '999 254 4023', '22/11/1999', 'Dr B Sample', 'F', '');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (4, 'Master', 'Oliver', 'Carrington', '4 Beech Close', 'Upper Marsh', 'Tarnell', '', '', 'TN7 8DL', '01632 960455', '999 024 7633', '05/06/2017', 'Dr F Sample', 'M', '');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (5, 'Ms', 'Priya', 'Chaudhry', '88 Queen''s Avenue', 'Tarnell', 'Westshire', '', '', 'TN2 3AR', '07700 900782', '999 642 8680', '14/04/1984', 'Dr E Sample', 'F', '');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (6, 'Dr', 'Samuel', 'Okonkwo-Reid', 'The Old Rectory', 'Church Street', 'Little Fenby', 'Tarnell', '', 'TN9 1PE', '01632 960230', '999 468 8537', '30/01/1971', 'Dr B Sample', 'M', '');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (7, 'Mrs', 'Margaret', 'Dunmore', 'Rose Cottage', 'Fenby Road', 'Little Fenby', 'Tarnell', '', 'TN9 4RS', '01632 960877', '999 193 2038', '08/12/1936', 'Dr F Sample', 'F', 'Whitlock');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (8, 'Mr', 'Thomas', 'Ellery', '21 Canal Walk', 'Tarnell', '', '', '', 'TN3 6JW', '', '999 736 0524', '19/07/1989', 'Dr E Sample', 'M', '');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (9, 'Mrs', 'Siobhan', 'Fitzgerald', '7 Harbour View', 'Eastcliff', 'Tarnell', 'Westshire', '', 'TN6 2BN', '07700 900344', '999 126 4493', '11/03/1977', 'Dr B Sample', 'F', 'Byrne');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (10, 'Mr', 'Gareth', 'Griffiths', 'Ty Gwyn', 'Hill Top Farm', 'Marsh Lane', 'Upper Marsh', '', 'TN7 9AA', '01632 960512', '999 775 5197', '25/10/1962', 'Dr F Sample', 'M', '');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (11, 'Miss', 'Amelia', 'Hargreaves', '3 Willow Gardens', 'Tarnell', '', '', '', 'TN4 7LT', '07700 900165', '999 683 0640', '02/08/2004', 'Dr E Sample', 'F', '');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (12, 'Rev', 'Peter', 'Hollingsworth', 'The Vicarage', 'St Mary''s Close', 'Tarnell', 'Westshire', '', 'TN1 1AB', '01632 960666', '999 921 3057', '13/05/1949', 'Dr B Sample', 'M', '');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (13, 'Mrs', 'Fatima', 'Hussain', '54 Park Road', 'Tarnell', 'Westshire', '', '', 'TN2 8PG', '01632 960348', '999 362 4349', '29/02/1968', 'Dr E Sample', 'F', '');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (14, 'Mr', 'Kwame', 'Mensah', 'Flat 12, Riverside House', '1 Quay Street', 'Tarnell', '', '', 'TN3 2QS', '07700 900921', '999 831 0768', '09/09/1993', 'Dr F Sample', 'M', '');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (15, 'Ms', 'Joanna', 'Kowalska', '16 Elm Grove', 'Tarnell', '', '', '', 'TN5 4EG', '07700 900456', '999 932 7613', '21/12/1986', 'Dr B Sample', 'F', '');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (16, 'Mr', 'William', 'Lancaster', 'Lower Barn', 'Fenby Road', 'Little Fenby', 'Tarnell', '', 'TN9 4RT', '01632 960733', '999 083 5268', '06/01/1944', 'Dr E Sample', 'M', '');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (17, 'Mrs', 'Eleanor', 'McAllister', '9 The Crescent', 'Tarnell', 'Westshire', '', '', 'TN1 9CR', '01632 960190', '999 242 9984', '18/06/1952', 'Dr F Sample', 'F', 'Grant');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (18, 'Miss', 'Sophie', 'Nguyen', '31 Victoria Street', 'Tarnell', '', '', '', 'TN2 1VS', '07700 900578', '999 282 3453', '27/03/2011', 'Dr B Sample', 'F', '');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (19, 'Mr', 'Rajesh', 'Patel', '140 London Road', 'Tarnell', 'Westshire', '', '', 'TN5 6LR', '01632 960804', '999 052 0739', '15/11/1975', 'Dr E Sample', 'M', '');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (20, 'Mrs', 'Bethan', 'Pritchard', '2 Chapel Row', 'Upper Marsh', 'Tarnell', '', '', 'TN7 3CH', '01632 960267', '999 334 9690', '04/04/1981', 'Dr F Sample', 'F', 'Jones');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (21, 'Mr', 'Connor', 'O''Sullivan', '45 Abbey Road', 'Tarnell', '', '', '', 'TN6 5AR', '07700 900399', '999 630 3438', '10/10/2000', 'Dr B Sample', 'M', '');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (22, 'Mrs', 'Dorothy', 'Quinlan', 'Room 14', 'Meadowbank Care Home', 'Green Lane', 'Tarnell', '', 'TN8 2GL', '01632 960905', '999 187 8378', '01/01/1930', 'Dr E Sample', 'F', 'Parry');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (23, 'Mr', 'Aleksander', 'Nowak', '6 Forge Lane', 'Eastcliff', 'Tarnell', '', '', 'TN6 7FL', '07700 900633', '999 977 3648', '23/08/1990', 'Dr F Sample', 'M', '');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (24, 'Ms', 'Grace', 'Richardson-Wells', '19 Swan Street', 'Tarnell', 'Westshire', '', '', 'TN3 9SW', '01632 960288', '999 578 8128', '12/02/1966', 'Dr B Sample', 'F', '');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (25, 'Master', 'Leo', 'Stanton', '11 Holly Drive', 'Tarnell', '', '', '', 'TN4 5HD', '01632 960744', '999 718 5471', '30/06/2019', 'Dr E Sample', 'M', '');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (26, 'Mrs', 'Helen', 'Thornbury', 'Thornbury Farm', 'Moor Road', 'Upper Marsh', 'Tarnell', '', 'TN7 6MR', '01632 960521', '999 968 7261', '07/07/1959', 'Dr F Sample', 'F', '');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (27, 'Mr', 'Arthur', 'Underwood', '5 Bell Yard', 'Tarnell', '', '', '', 'TN1 4BY', '01632 960179', '999 450 8997', '16/09/1940', 'Dr B Sample', 'M', '');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (28, 'Miss', 'Zara', 'Villiers', '22 Primrose Hill', 'Tarnell', 'Westshire', '', '', 'TN2 6PH', '07700 900847', '999 926 5065', '03/05/1997', 'Dr E Sample', 'F', '');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (29, 'Mr', 'Henry', 'Whitfield', '8 Market Place', 'Tarnell', '', '', '', 'TN1 2MP', '01632 960356', '999 050 7937', '28/01/1983', 'Dr F Sample', 'M', '');
INSERT INTO Patients (ID, Title, Forename, Surname, Address1, Address2, Address3, Address4, Address5, Postcode, TelNo, NHSNo, DOB, RegGP, Sex, Previousname) VALUES
  (30, 'Mrs', 'Yasmin', 'Ahmed', '73 Cedar Road', 'Tarnell', 'Westshire', '', '', 'TN5 1CD', '07700 900712', '999 924 1808', '19/12/1973', 'Dr B Sample', 'F', 'Rahman');

INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (2, date('now', 'localtime', '+6 days'), '13:30:00', 'Dr B Sample', 'The Health Centre');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (2, date('now', 'localtime', '+44 days'), '10:40:00', 'The Health Care Assistant', 'The Health Centre');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (3, date('now', 'localtime', '+10 days'), '14:20:00', 'Dr B Sample', 'Branch Surgery');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (3, date('now', 'localtime', '+9 days'), '17:10:00', 'Dr F Sample', 'Branch Surgery');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (3, date('now', 'localtime', '+32 days'), '11:30:00', 'Dr E Sample', 'Branch Surgery');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (6, date('now', 'localtime', '+6 days'), '17:20:00', 'The Health Care Assistant', 'Branch Surgery');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (6, date('now', 'localtime', '+15 days'), '11:20:00', 'The Health Care Assistant', 'Branch Surgery');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (7, date('now', 'localtime', '+27 days'), '09:20:00', 'The Health Care Assistant', 'Branch Surgery');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (7, date('now', 'localtime', '+38 days'), '17:30:00', 'Dr E Sample', 'The Health Centre');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (8, date('now', 'localtime', '+12 days'), '10:30:00', 'Sister G Sample', 'The Health Centre');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (8, date('now', 'localtime', '+43 days'), '12:40:00', 'Dr B Sample', 'Branch Surgery');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (11, date('now', 'localtime', '+2 days'), '11:00:00', 'The Health Care Assistant', 'Branch Surgery');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (11, date('now', 'localtime', '+12 days'), '11:20:00', 'Dr F Sample', 'The Health Centre');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (12, date('now', 'localtime', '-8 days'), '10:40:00', 'Dr B Sample', 'The Health Centre');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (12, date('now', 'localtime', '+31 days'), '10:00:00', 'Dr B Sample', 'Branch Surgery');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (14, date('now', 'localtime', '+27 days'), '16:00:00', 'Dr E Sample', 'Branch Surgery');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (15, date('now', 'localtime', '+23 days'), '11:40:00', 'Dr F Sample', 'Branch Surgery');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (15, date('now', 'localtime', '+20 days'), '10:50:00', 'Dr F Sample', 'The Health Centre');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (15, date('now', 'localtime', '+42 days'), '13:00:00', 'Dr E Sample', 'The Health Centre');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (16, date('now', 'localtime', '+12 days'), '10:20:00', 'Dr E Sample', 'The Health Centre');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (16, date('now', 'localtime', '+30 days'), '15:50:00', 'Dr F Sample', 'The Health Centre');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (19, date('now', 'localtime', '+12 days'), '10:10:00', 'The Health Care Assistant', 'Branch Surgery');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (20, date('now', 'localtime', '-6 days'), '11:00:00', 'Dr F Sample', 'The Health Centre');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (20, date('now', 'localtime', '+27 days'), '16:40:00', 'Dr B Sample', 'Branch Surgery');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (21, date('now', 'localtime', '-3 days'), '17:10:00', 'Dr E Sample', 'The Health Centre');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (22, date('now', 'localtime', '+43 days'), '09:10:00', 'Dr B Sample', 'Branch Surgery');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (22, date('now', 'localtime', '+30 days'), '15:00:00', 'Sister G Sample', 'Branch Surgery');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (23, date('now', 'localtime', '+5 days'), '12:00:00', 'Dr F Sample', 'The Health Centre');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (24, date('now', 'localtime', '+26 days'), '11:10:00', 'Dr F Sample', 'The Health Centre');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (24, date('now', 'localtime', '-9 days'), '16:10:00', 'The Health Care Assistant', 'Branch Surgery');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (24, date('now', 'localtime', '-8 days'), '16:50:00', 'Dr E Sample', 'Branch Surgery');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (26, date('now', 'localtime', '+30 days'), '16:50:00', 'Dr B Sample', 'Branch Surgery');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (27, date('now', 'localtime', '+17 days'), '11:20:00', 'Dr F Sample', 'Branch Surgery');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (27, date('now', 'localtime', '+42 days'), '09:50:00', 'Sister G Sample', 'The Health Centre');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (28, date('now', 'localtime', '+44 days'), '17:50:00', 'Dr F Sample', 'Branch Surgery');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (29, date('now', 'localtime', '+6 days'), '12:20:00', 'Dr F Sample', 'The Health Centre');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (29, date('now', 'localtime', '+12 days'), '17:30:00', 'Sister G Sample', 'The Health Centre');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (30, date('now', 'localtime', '+2 days'), '16:30:00', 'Dr F Sample', 'The Health Centre');
INSERT INTO Appointments (PatientID, Date, Time, Clinician, Site) VALUES (30, date('now', 'localtime', '+14 days'), '17:10:00', 'Dr B Sample', 'The Health Centre');
