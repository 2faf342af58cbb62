#pragma once
// The statements that write a pupil, a test, an answer and a test's end on the school's server,
// one by one, with the unique ids that make a resend harmless. The program's sender writes with
// them and quillsum-records copy adds its pupils with the same one; copy's batches go through
// staging tables of their own (records_copy.cpp).

namespace quillsum {

// name, class
inline constexpr const char* kServerAddPupil =
    "INSERT INTO pupils (name, class) VALUES (?, ?) ON CONFLICT (name, class) DO NOTHING";
// uid, started (ISO 8601 UTC), questions, multiplicand_max, multiplier_max, decimals, practice,
// then the pupil's name and class
inline constexpr const char* kServerAddTest =
    "INSERT INTO tests (uid, pupil_id, started, questions, multiplicand_max, multiplier_max, "
    "decimals, practice) SELECT ?, id, CAST(? AS timestamptz), ?, ?, ?, ?, ? FROM pupils "
    "WHERE name = ? AND class = ? ON CONFLICT (uid) DO NOTHING";
// uid, started (ISO 8601 UTC), questions, multiplicand_max, multiplier_max, decimals, practice,
// then the uid of an earlier test: the new one is for that test's pupil, renamed or merged into
// another on any computer; nothing is added when that test is gone with its pupil
inline constexpr const char* kServerAddTestAfter =
    "INSERT INTO tests (uid, pupil_id, started, questions, multiplicand_max, multiplier_max, "
    "decimals, practice) SELECT ?, pupil_id, CAST(? AS timestamptz), ?, ?, ?, ?, ? FROM tests "
    "WHERE uid = ? ON CONFLICT (uid) DO NOTHING";
// the test's uid: its pupil's name and class now
inline constexpr const char* kServerPupilOfTest =
    "SELECT p.name, p.class FROM tests t JOIN pupils p ON p.id = t.pupil_id WHERE t.uid = ?";
// the test's uid
inline constexpr const char* kServerCountTest = "SELECT COUNT(*) FROM tests WHERE uid = ?";
// uid, number, question, expected, given, correct, seconds, findings, working, evidence, then the
// test's uid
inline constexpr const char* kServerAddAnswer =
    "INSERT INTO answers (uid, test_id, number, question, expected, given, correct, seconds, "
    "findings, working, evidence) SELECT ?, id, ?, ?, ?, ?, ?, ?, ?, ?, ? FROM tests WHERE uid = "
    "? ON CONFLICT (uid) DO NOTHING";
// finished (ISO 8601 UTC), the test's uid
inline constexpr const char* kServerFinishTest =
    "UPDATE tests SET finished = CAST(? AS timestamptz) WHERE uid = ?";

}  // namespace quillsum
