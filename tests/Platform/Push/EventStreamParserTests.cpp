#include "Platform/Push/EventStreamParser.h"

#include <gtest/gtest.h>

#include <QStringList>

using Platform::EventStreamParser;

namespace {

// How the connection hands the stream over.
enum class Pieces { whole, byteByByte, cutAfterEachCR, cutBeforeEachLF };

QList<QByteArray> cut(const QByteArray &stream, Pieces pieces)
{
    QList<QByteArray> list;
    if (pieces == Pieces::whole)
        return {stream};
    qsizetype from = 0;
    for (qsizetype i = 0; i < stream.size(); ++i) {
        const bool cutHere = pieces == Pieces::byteByByte || (pieces == Pieces::cutAfterEachCR && stream[i] == '\r')
                             || (pieces == Pieces::cutBeforeEachLF && i + 1 < stream.size() && stream[i + 1] == '\n');
        if (cutHere) {
            list.append(stream.mid(from, i + 1 - from));
            from = i + 1;
        }
    }
    if (from < stream.size())
        list.append(stream.mid(from));
    return list;
}

QStringList read(EventStreamParser &parser, const QByteArray &stream, Pieces pieces)
{
    QStringList read;
    for (const QByteArray &piece : cut(stream, pieces)) {
        for (const EventStreamParser::Item &item : parser.feed(piece)) {
            switch (item.kind) {
            case EventStreamParser::Item::Kind::comment:
                read << QStringLiteral("comment:") + QString::fromUtf8(item.data);
                break;
            case EventStreamParser::Item::Kind::event:
                read << QString::fromUtf8(item.type + ": " + item.data);
                break;
            case EventStreamParser::Item::Kind::dropped:
                read << QStringLiteral("dropped");
                break;
            }
        }
    }
    return read;
}

struct Case {
    const char *name;
    QByteArray stream;
    QStringList read;
};

} // namespace

// The stream is read the same way wherever the connection cuts it: an event's type read as "alert\r" would be routed
// at once instead of shown as a notice.
TEST(EventStreamParserTest, EveryLineEndReadsTheSameWhereverTheStreamIsCut)
{
    const QList<Case> cases = {
        {"LF", ": connected\n\nevent: alert\ndata: {\"a\":1}\n\n", {"comment: connected", "alert: {\"a\":1}"}},
        {"CR LF",
         ": connected\r\n\r\nevent: alert\r\ndata: {\"a\":1}\r\n\r\n",
         {"comment: connected", "alert: {\"a\":1}"}},
        {"CR", ": connected\r\revent: alert\rdata: {\"a\":1}\r\r", {"comment: connected", "alert: {\"a\":1}"}},
        // The CR ends the type's line and the CR LF is an empty line: an event without data, which is nothing.
        {"a CR then a CR LF", "event: x\r\r\ndata: 1\r\n\r\n", {"message: 1"}},
        {"a blank line that is a lone CR at the end", "event: alert\r\ndata: 2\r\n\r", {"alert: 2"}},
        {"line ends of every kind in one event", "data: a\rdata: b\r\ndata: c\n\r\n", {"message: a\nb\nc"}},
        {"a comment inside an event", "data: a\n: keep-alive\ndata: b\n\n", {"comment: keep-alive", "message: a\nb"}},
        {"one space after the colon is dropped, and no more",
         "data:none\n\ndata:  two\n\nevent\ndata\n\n",
         {"message: none", "message:  two", "message: "}},
        {"unknown fields and an unfinished event", "id: 7\nretry: 10\ndata: 3\n\ndata: never ended\n", {"message: 3"}},
    };
    for (const Case &c : cases) {
        for (const Pieces pieces :
             {Pieces::whole, Pieces::byteByByte, Pieces::cutAfterEachCR, Pieces::cutBeforeEachLF}) {
            SCOPED_TRACE(testing::Message() << c.name << ", pieces " << int(pieces));
            EventStreamParser parser;
            EXPECT_EQ(read(parser, c.stream, pieces), c.read);
        }
    }
}

// An event past the limit is dropped once, whether it is one long line or many short ones, and the stream goes on.
TEST(EventStreamParserTest, AnEventPastTheLimitIsDroppedAndTheNextIsRead)
{
    const QList<Case> cases = {
        {"one long line", "data: " + QByteArray(40, 'x') + "\r\n\r\ndata: ok\r\n\r\n", {"dropped", "message: ok"}},
        {"many short lines", QByteArray("data: 1\n").repeated(8) + "\ndata: ok\n\n", {"dropped", "message: ok"}},
        {"a long comment", ":" + QByteArray(100, ' ') + "\r\rdata: ok\r\r", {"dropped", "message: ok"}},
        {"exactly at the limit", "data: " + QByteArray(24, 'x') + "\n\n", {"message: " + QString(24, 'x')}},
    };
    for (const Case &c : cases) {
        for (const Pieces pieces : {Pieces::whole, Pieces::byteByByte, Pieces::cutAfterEachCR}) {
            SCOPED_TRACE(testing::Message() << c.name << ", pieces " << int(pieces));
            EventStreamParser parser(32);
            EXPECT_EQ(read(parser, c.stream, pieces), c.read);
        }
    }
}

// Whatever single place the connection cuts the stream at, and when it hands the stream over byte by byte, the same
// events are read: the LF of a CR LF that arrives in the next piece neither counts towards the next event nor
// escapes the check of the line it ends.
TEST(EventStreamParserTest, WhereTheStreamIsCutNeverChangesWhatIsRead)
{
    const QByteArray atLimit(25, 'x'); // "data: " and a line end make the event exactly 32 bytes
    const QList<Case> cases = {
        {"an event of exactly the limit after an event ended by CR LF",
         "data: a\r\n\r\ndata: " + atLimit + "\r\n\r\n",
         {"message: a", "message: " + QString(atLimit)}},
        {"one byte past the limit, between two events",
         "data: a\r\n\r\ndata: " + atLimit + "y\r\n\r\ndata: b\r\n\r\n",
         {"message: a", "dropped", "message: b"}},
        {"a CR LF that ends the line at the limit",
         "event: e\r\ndata: " + QByteArray(16, 'x') + "\r\n\r\n",
         {"e: " + QString(16, 'x')}},
        {"a CR LF that takes the event past the limit",
         "event: e\r\ndata: " + QByteArray(17, 'x') + "\r\n\r\ndata: b\r\n\r\n",
         {"dropped", "message: b"}},
        {"a comment counts towards its event",
         ": hi\r\ndata: " + atLimit + "\r\rdata: ok\n\n",
         {"comment: hi", "dropped", "message: ok"}},
        {"every kind of line end, near the limit",
         "data: 12345\rdata: 12345\ndata: 1\r\n\r\n\r\ndata: 2\r\r",
         {"message: 12345\n12345\n1", "message: 2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            EventStreamParser parser(32);
            EXPECT_EQ(read(parser, c.stream, Pieces::whole), c.read);
        }
        {
            EventStreamParser parser(32);
            EXPECT_EQ(read(parser, c.stream, Pieces::byteByByte), c.read) << "byte by byte";
        }
        for (qsizetype at = 1; at < c.stream.size(); ++at) {
            EventStreamParser parser(32);
            QStringList got;
            for (const QByteArray &piece : {c.stream.left(at), c.stream.mid(at)})
                got << read(parser, piece, Pieces::whole);
            EXPECT_EQ(got, c.read) << "cut after byte " << at;
        }
    }
}
