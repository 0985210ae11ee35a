#include "Platform/Push/EventStreamParser.h"

#include <algorithm>

namespace Platform {

EventStreamParser::EventStreamParser(qsizetype maxEventBytes)
    : maxEventBytes(maxEventBytes)
{
}

void EventStreamParser::reset()
{
    line.clear();
    lineBytes = 0;
    afterCR = false;
    type.clear();
    data.clear();
    hasData = false;
    eventBytes = 0;
    dropping = false;
}

QList<EventStreamParser::Item> EventStreamParser::feed(QByteArrayView piece)
{
    QList<Item> items;
    const char *at = piece.data();
    const char *const end = at + piece.size();
    if (at == end)
        return items;
    // The LF of a CR LF that the connection cut apart: the CR has ended its line and been counted.
    if (afterCR && *at == '\n')
        ++at;
    afterCR = false;
    while (at != end) {
        const char *const lineEnd = std::find_if(at, end, [](char c) { return c == '\r' || c == '\n'; });
        takeText(QByteArrayView(at, lineEnd - at));
        if (lineEnd == end)
            break;
        at = lineEnd + 1;
        // A line end counts one byte whatever its form, so that a cut inside a CR LF cannot move a byte from one
        // event to the next or past the check below.
        ++eventBytes;
        if (*lineEnd == '\r') {
            if (at == end)
                afterCR = true;
            else if (*at == '\n')
                ++at;
        }
        endLine(items);
    }
    return items;
}

void EventStreamParser::takeText(QByteArrayView text)
{
    lineBytes += text.size();
    eventBytes += text.size();
    if (dropping)
        return;
    if (eventBytes > maxEventBytes) {
        dropping = true;
        line.clear();
        type.clear();
        data.clear();
        hasData = false;
        return;
    }
    line.append(text);
}

void EventStreamParser::endLine(QList<Item> &items)
{
    const bool blank = lineBytes == 0;
    lineBytes = 0;
    if (!blank && !dropping && eventBytes > maxEventBytes) {
        // The line end itself took the event past the limit.
        dropping = true;
        type.clear();
        data.clear();
        hasData = false;
    }
    if (dropping) {
        line.clear();
        if (!blank)
            return;
        // Reported at its end, so that one dropped event makes one report however it arrives.
        items.append({Item::Kind::dropped, {}, {}});
        dropping = false;
        eventBytes = 0;
        return;
    }
    if (blank) {
        if (hasData)
            items.append({Item::Kind::event, type.isEmpty() ? QByteArray("message") : type, data});
        type.clear();
        data.clear();
        hasData = false;
        eventBytes = 0;
        return;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon == 0) {
        items.append({Item::Kind::comment, {}, line.mid(1)});
    } else {
        const QByteArrayView field = colon < 0 ? QByteArrayView(line) : QByteArrayView(line).first(colon);
        QByteArrayView value = colon < 0 ? QByteArrayView() : QByteArrayView(line).sliced(colon + 1);
        if (value.startsWith(' '))
            value = value.sliced(1);
        if (field == "event") {
            type = value.toByteArray();
        } else if (field == "data") {
            if (hasData)
                data += '\n';
            data += value;
            hasData = true;
        }
    }
    line.clear();
}

} // namespace Platform
