#pragma once

#include "Core/API/Coding/JSONCoding.h"
#include "Core/Model/Media.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The kinds of daily questions the backend asks; a question keeps its kind as text, so an unknown one still shows.
enum class ConnectQuestionType { options, openended };

namespace ConnectQuestionTypeExt {
QString rawValue(ConnectQuestionType type);
// Exactly one of the raw values, case included; none otherwise.
std::optional<ConnectQuestionType> fromRawValue(const QString &raw);
} // namespace ConnectQuestionTypeExt

// The answers a tablet user gave to the day's questions, in the order asked.
struct ConnectResponses {
    struct Wrapper {
        struct Question {
            QString text;
            QString type;
            static Question decode(const Decoder &decoder);
            void encode(Encoder &encoder) const;
        };
        struct Response {
            std::optional<QString> text;
            // A voice answer. A recording of a kind the app cannot play is left out of its answer alone.
            std::optional<Media> media;
            QDateTime timestamp;
            static Response decode(const Decoder &decoder);
            void encode(Encoder &encoder) const;
        };
        Question question;
        Response response;
        static Wrapper decode(const Decoder &decoder);
        void encode(Encoder &encoder) const;
    };

    QList<Wrapper> list;

    static ConnectResponses decode(const Decoder &decoder);
    void encode(Encoder &encoder) const;
};
