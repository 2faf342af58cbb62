/*
 * Builds the events bound for the school's server and converts them to and from the text columns
 * of a queue row. A start draws the test's uid, and the uids of its answers and its finish are
 * built from that one, so the same fact gets the same uid again. EventFields and EventFromRow are
 * two halves of one format: a key or value form changed in one must change in the other, and rows
 * left by an earlier run must still be readable.
 */
#include "server_event.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace quillsum {

namespace {

// Converting to UTC first makes the text independent of the computer's time zone: 10:00:00.250 at
// two hours ahead of UTC is written as 08:00:00.250Z.
QString IsoUtc(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// A missing or non-string value reads as an empty string and so gives an invalid time, which
// EventFromRow tests for.
QDateTime FromIso(const QJsonValue& value) {
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

}  // namespace

TServerEvent TServerEvent::Started(const TTestStart& test) {
    TServerEvent event;
    event.Kind = TKind::ekStart;
    // The uid is random, so a second call for the same test makes a different test; to send a
    // start again, reuse the event already made.
    event.Uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    event.TestUid = event.Uid;
    event.Start = test;
    return event;
}

TServerEvent TServerEvent::Answered(const QString& testUid, const TAnswerRecord& answer) {
    TServerEvent event;
    event.Kind = TKind::ekAnswer;
    event.Uid = AnswerUid(testUid, answer.Number);
    event.TestUid = testUid;
    event.Answer = answer;
    return event;
}

TServerEvent TServerEvent::Ended(const QString& testUid, const QDateTime& finished) {
    TServerEvent event;
    event.Kind = TKind::ekFinish;
    // Cannot clash with an answer's uid, whose part after the slash is a number.
    event.Uid = testUid + QStringLiteral("/finish");
    event.TestUid = testUid;
    event.Finished = finished;
    return event;
}

QString AnswerUid(const QString& testUid, int number) {
    // For test "ab", answer 7 gets "ab/7"; a repeated number within a test gives the same uid and
    // counts as the same answer.
    return testUid + u'/' + QString::number(number);
}

QString EventKindName(TServerEvent::TKind kind) {
    switch (kind) {
        case TServerEvent::TKind::ekStart:
            return QStringLiteral("start");
        case TServerEvent::TKind::ekAnswer:
            return QStringLiteral("answer");
        case TServerEvent::TKind::ekFinish:
            break;
    }
    return QStringLiteral("finish");
}

QString EventFields(const TServerEvent& event) {
    QJsonObject fields;
    switch (event.Kind) {
        case TServerEvent::TKind::ekStart: {
            const TTestStart& t = event.Start;
            // Decimals goes out as 1 or 0 because the reader uses toInt, which would turn a JSON
            // true into 0.
            fields = {{"pupil", t.Pupil},
                      {"class", t.Class},
                      {"started", IsoUtc(t.Started)},
                      {"questions", t.Questions},
                      {"multiplicand_max", t.MultiplicandMax},
                      {"multiplier_max", t.MultiplierMax},
                      {"decimals", t.Decimals ? 1 : 0}};
            // The key is left out when there is no value, so that the reader can tell an unset one
            // from an empty string.
            if (t.Practice) {
                fields.insert("practice", *t.Practice);
            }
            if (!event.Follows.isEmpty()) {
                fields.insert("follows", event.Follows);
            }
            break;
        }
        case TServerEvent::TKind::ekAnswer: {
            const TAnswerRecord& a = event.Answer;
            fields = {{"number", a.Number},           {"question", a.Question},
                      {"expected", a.Expected},       {"given", a.Given},
                      {"correct", a.Correct ? 1 : 0}, {"seconds", a.Seconds},
                      {"findings", a.Findings}};
            if (a.Working) {
                fields.insert("working", *a.Working);
            }
            break;
        }
        case TServerEvent::TKind::ekFinish:
            fields = {{"finished", IsoUtc(event.Finished)}};
            break;
    }
    return QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact));
}

std::optional<TServerEvent> EventFromRow(const QString& uid, const QString& kind,
                                         const QString& testUid, const QString& fields) {
    // Text that is not a JSON object gives an empty one, so a start or a finish then fails its
    // time check below.
    const QJsonObject f = QJsonDocument::fromJson(fields.toUtf8()).object();
    TServerEvent event;
    event.Uid = uid;
    event.TestUid = testUid;
    if (kind == QLatin1String("start")) {
        event.Kind = TServerEvent::TKind::ekStart;
        TTestStart& t = event.Start;
        t.Pupil = f["pupil"].toString();
        t.Class = f["class"].toString();
        t.Started = FromIso(f["started"]);
        t.Questions = f["questions"].toInt();
        t.MultiplicandMax = f["multiplicand_max"].toInt();
        t.MultiplierMax = f["multiplier_max"].toInt();
        t.Decimals = f["decimals"].toInt() != 0;
        if (f["practice"].isString()) {
            t.Practice = f["practice"].toString();
        }
        event.Follows = f["follows"].toString();
        // A start without a valid time is refused as a whole, and the queue stops at its row.
        return t.Started.isValid() ? std::optional(event) : std::nullopt;
    }
    if (kind == QLatin1String("answer")) {
        event.Kind = TServerEvent::TKind::ekAnswer;
        TAnswerRecord& a = event.Answer;
        a.Number = f["number"].toInt();
        a.Question = f["question"].toString();
        a.Expected = f["expected"].toString();
        a.Given = f["given"].toString();
        a.Correct = f["correct"].toInt() != 0;
        a.Seconds = f["seconds"].toDouble();
        a.Findings = f["findings"].toString();
        if (f["working"].isString()) {
            a.Working = f["working"].toString();
        }
        return event;
    }
    if (kind == QLatin1String("finish")) {
        event.Kind = TServerEvent::TKind::ekFinish;
        event.Finished = FromIso(f["finished"]);
        return event.Finished.isValid() ? std::optional(event) : std::nullopt;
    }
    // An unknown kind is reported as unreadable, not taken for one of the three.
    return std::nullopt;
}

}  // namespace quillsum
