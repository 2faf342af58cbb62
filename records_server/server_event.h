#pragma once
// One thing to write on the school's server (a test's start, an answer, a test's end) with the
// unique id that makes sending it twice harmless, and its form in the local queue.

#include <QDateTime>
#include <QString>
#include <optional>

#include "records_types.h"

namespace quillsum {

struct TServerEvent {
    enum class TKind { ekStart, ekAnswer, ekFinish };
    TKind Kind = TKind::ekStart;
    QString Uid;
    QString TestUid;
    // The record whole, so that every field it gains travels with it.
    TTestStart Start;  // ekStart
    // ekStart: the uid of an earlier test whose pupil, whatever it is called now, the test is
    // for; empty: the pupil of the start's name and class.
    QString Follows;
    TAnswerRecord Answer;  // ekAnswer
    QDateTime Finished;    // ekFinish

    static TServerEvent Started(const TTestStart& test);
    static TServerEvent Answered(const QString& testUid, const TAnswerRecord& answer);
    static TServerEvent Ended(const QString& testUid, const QDateTime& finished);
};

// The answer's unique id on the server: the test's id and the answer's number.
QString AnswerUid(const QString& testUid, int number);

// The queue table's kind and fields columns of an event, and the event back from them (nothing
// for a row this program cannot read).
QString EventKindName(TServerEvent::TKind kind);
QString EventFields(const TServerEvent& event);
std::optional<TServerEvent> EventFromRow(const QString& uid, const QString& kind,
                                         const QString& testUid, const QString& fields);

}  // namespace quillsum
