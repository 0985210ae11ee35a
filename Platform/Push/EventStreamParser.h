#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace Platform {

// Reads a stream of server-sent events in the pieces the connection hands over, whatever their size: each line is
// read once, ended by CR LF, LF or CR, so where the stream is cut never changes what is read, and the work grows with
// the bytes received only. An event longer than `maxEventBytes` is dropped whole and the stream goes on with the next.
class EventStreamParser {
public:
    struct Item {
        enum class Kind {
            // A line starting with a colon; `data` holds what follows the colon.
            comment,
            // A complete event with data: `type` ("message" unless it names one) and its data lines joined by LF.
            event,
            // An event grew past the limit and was dropped.
            dropped,
        };
        Kind kind = Kind::event;
        QByteArray type;
        QByteArray data;
    };

    // One event's bytes, each line end counted as one (CR LF included), past which it is dropped.
    static constexpr qsizetype defaultMaxEventBytes = 1024 * 1024;

    explicit EventStreamParser(qsizetype maxEventBytes = defaultMaxEventBytes);

    // What the piece completes, in stream order.
    QList<Item> feed(QByteArrayView piece);
    // Forgets everything read so far, for a new stream.
    void reset();

    qsizetype maxEventBytes;

private:
    void takeText(QByteArrayView text);
    void endLine(QList<Item> &items);

    QByteArray line;
    // Bytes of the current line, kept or not.
    qsizetype lineBytes = 0;
    // The last piece ended in a CR: an LF that starts the next one belongs to it.
    bool afterCR = false;
    QByteArray type;
    QByteArray data;
    bool hasData = false;
    qsizetype eventBytes = 0;
    bool dropping = false;
};

} // namespace Platform
