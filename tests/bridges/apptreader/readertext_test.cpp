// Cutting the book's texts, reading an appointment's start, counting boxes
// round, and the waits.
#include "bridges/apptreader/readertext.h"
#include "bridges/common/delay.h"
#include "platform/exception.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

TEST(SliceExact, CutsAtTheExactDelimiter)
{
    const struct {
        const char* s;
        // Each case starts head at "old", so the test shows SliceExact overwrites head even when
        // the delimiter is absent. The cases expect the text before the first case-sensitive match
        // in head and the text after the delimiter in s; no match, or an empty delimiter, leaves
        // the whole text in head and s empty.
        const char* delimiter;
        const char* head;
        const char* rest;
    } cases[] = {
        {"Fri 7 Mar", " ", "Fri", "7 Mar"},
        {"9:05 AM", ":", "9", "05 AM"},
        {"noblank", " ", "noblank", ""},
        {"aXbxc", "x", "aXb", "c"}, // case matters
        {"", " ", "", ""},
        {"abc", "", "abc", ""},
    };
    for (const auto& c : cases) {
        QString s = QString::fromUtf8(c.s);
        QString head = QStringLiteral("old");
        SliceExact(s, QString::fromUtf8(c.delimiter), head);
        EXPECT_EQ(head, QString::fromUtf8(c.head)) << c.s;
        EXPECT_EQ(s, QString::fromUtf8(c.rest)) << c.s;
    }
}

// The expected column keeps 12 AM as hour 12 (12:10 AM gives 12:10) and 12 PM as 12. Other PM
// hours gain twelve (1:15 PM gives 13:15), lower-case "pm" is accepted, and a full month name
// reads like the short one.
TEST(ParseStartText, ReadsTheBooksStartTimes)
{
    const struct {
        const char* text;
        const char* expected; // yyyy-MM-dd hh:mm
    } cases[] = {
        {"Fri 7 Mar 2014 9:05 AM", "2014-03-07 09:05"},
        {"Fri 7 Mar 2014 12:30 PM", "2014-03-07 12:30"},
        {"Fri 7 Mar 2014 1:15 PM", "2014-03-07 13:15"},
        {"Fri 7 Mar 2014 12:10 AM", "2014-03-07 12:10"},
        {"Fri 7 Mar 2014 11:59 pm", "2014-03-07 23:59"},
        {"Mon 29 Feb 2016 8:00 AM", "2016-02-29 08:00"},
        {"Tue 31 December 2030 5:45 PM", "2030-12-31 17:45"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseStartText(QString::fromUtf8(c.text)).toString(QStringLiteral("yyyy-MM-dd hh:mm")),
                  QString::fromUtf8(c.expected))
            << c.text;
}

TEST(ParseStartText, RefusesTextsThatAreNoDateAndTime)
{
    // Each text breaks exactly one part: the day, the time separator, the date itself (31
    // February), the month name, the hour, the minute or the year. Every one must raise
    // EConvertError rather than return an invalid date.
    for (const char* text : {"", "Fri x Mar 2014 9:05 AM", "Fri 7 Mar 2014 9.05 AM", "Fri 31 Feb 2014 9:05 AM",
                             "Fri 7 Foo 2014 9:05 AM", "Fri 7 Mar 2014 25:05 AM", "Fri 7 Mar 2014 9:75 AM",
                             "Fri 7 Mar twenty 9:05 AM"})
        EXPECT_THROW(ParseStartText(QString::fromUtf8(text)), EConvertError) << text;
}

TEST(NthChildIndex, CountsRoundFromTheFirst)
{
    const struct {
        int n, count, expected;
    } cases[] = {{0, 7, 0}, {6, 7, 6}, {5, 3, 2}, {6, 6, 0}, {4, 1, 0}, {-1, 5, -1}, {0, 0, -1}, {3, 0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(NthChildIndex(c.n, c.count), c.expected) << c.n << " of " << c.count;
}

namespace {

// Counts the rounds of message processing: each delivery posts the next
// event, which the following round delivers.
class RoundCounter : public QObject {
public:
    int rounds = 0;
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++rounds;
        // Posting the next event from inside delivery means each round delivers one event and
        // leaves exactly one waiting, so rounds counts the rounds of processing.
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return true;
    }
};

} // namespace

TEST(Delay, RunsNPlusOneRoundsOfMessages)
{
    // With one event posted beforehand, delay(n) is expected to run n+1 rounds for n of zero or
    // more (0 gives one round) and none for a negative n. removePostedEvents drops the event the
    // last round posted, so it is never delivered to a counter that has gone out of scope.
    for (int n : {-5, -1, 0, 1, 10}) {
        RoundCounter counter;
        QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
        delay(n);
        EXPECT_EQ(counter.rounds, n < 0 ? 0 : n + 1) << n;
        QCoreApplication::removePostedEvents(&counter);
    }
}

TEST(WaitRounds, FollowTheSpeed)
{
    const struct {
        int speed, rounds;
    } cases[] = {{10, 10}, {0, 20}, {19, 1}, {20, -1}, {25, -1}, {-5, 25}};
    for (const auto& c : cases)
        EXPECT_EQ(WaitRounds(c.speed), c.rounds) << c.speed;
}
