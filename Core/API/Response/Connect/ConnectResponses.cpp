/*
 * Reads and writes the day's answers as nested objects: a list of wrappers, each pairing a
 * question with its response. Decoding runs from the list down to the single response, and
 * encoding uses the same keys, so the two sides must change together. Faults travel up to the
 * caller, except for a recording of an unknown kind, which is dropped on the way.
 */
#include "Core/API/Response/Connect/ConnectResponses.h"

#include "Core/Log/Log.h"

// Whatever is not `options` comes out as "openended", so a further enumerator needs its own case
// here and a place in the loop of `fromRawValue`.
QString ConnectQuestionTypeExt::rawValue(ConnectQuestionType type)
{
    return type == ConnectQuestionType::options ? QStringLiteral("options") : QStringLiteral("openended");
}

std::optional<ConnectQuestionType> ConnectQuestionTypeExt::fromRawValue(const QString &raw)
{
    // Matching against `rawValue` keeps the spellings in one place: "options" gives `options`,
    // while "Options" matches neither and gives none.
    for (ConnectQuestionType type : {ConnectQuestionType::options, ConnectQuestionType::openended})
        if (rawValue(type) == raw)
            return type;
    return std::nullopt;
}

ConnectResponses::Wrapper::Question ConnectResponses::Wrapper::Question::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    return {c.decode<QString>(QStringLiteral("text")), c.decode<QString>(QStringLiteral("type"))};
}

void ConnectResponses::Wrapper::Question::encode(Encoder &encoder) const
{
    KeyedEncodingContainer c = encoder.container();
    c.encode(QStringLiteral("text"), text);
    c.encode(QStringLiteral("type"), type);
}

ConnectResponses::Wrapper::Response ConnectResponses::Wrapper::Response::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    Response response;
    response.text = c.decodeIfPresent<QString>(QStringLiteral("text"));
    try {
        // A throw comes before the assignment, so `media` stays empty and decoding carries on with
        // the timestamp.
        response.media = c.decodeIfPresent<Media>(QStringLiteral("media"));
    } catch (const DecodingError &error) {
        // Only a recording of an unknown kind is dropped; any other fault in it fails the reply.
        if (error.debugDescription != QLatin1String("invalidMimeType"))
            throw;
        Log::warning(QStringLiteral("Tidewell answer: recording left out (%1)").arg(error.description()));
    }
    // Required even when text and recording are both absent.
    response.timestamp = c.decode<QDateTime>(QStringLiteral("timestamp"));
    return response;
}

// A recording dropped while decoding is not written back, as only the empty `media` is left of it.
void ConnectResponses::Wrapper::Response::encode(Encoder &encoder) const
{
    KeyedEncodingContainer c = encoder.container();
    c.encodeIfPresent(QStringLiteral("text"), text);
    c.encodeIfPresent(QStringLiteral("media"), media);
    c.encode(QStringLiteral("timestamp"), timestamp);
}

ConnectResponses::Wrapper ConnectResponses::Wrapper::decode(const Decoder &decoder)
{
    const KeyedContainer c = decoder.container();
    Question question = c.decode<Question>(QStringLiteral("question"));
    return {std::move(question), c.decode<Response>(QStringLiteral("response"))};
}

void ConnectResponses::Wrapper::encode(Encoder &encoder) const
{
    KeyedEncodingContainer c = encoder.container();
    c.encode(QStringLiteral("question"), question);
    c.encode(QStringLiteral("response"), response);
}

ConnectResponses ConnectResponses::decode(const Decoder &decoder)
{
    return {decoder.container().decode<QList<Wrapper>>(QStringLiteral("list"))};
}

void ConnectResponses::encode(Encoder &encoder) const
{
    KeyedEncodingContainer c = encoder.container();
    c.encode(QStringLiteral("list"), list);
}
