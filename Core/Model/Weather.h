#pragma once

#include "Core/API/Coding/JSONCoding.h"
#include "Core/Model/Enum/WeatherCondition.h"

// The current weather at a person's place; the temperature is degrees Fahrenheit as text.
struct Weather {
    std::optional<QString> temp;
    std::optional<QString> lastUpdate;
    QString condition;
    std::optional<QString> description;

    // `temp` read in full as a number; none when absent or not a number (blanks included).
    std::optional<float> tempF() const;
    std::optional<WeatherCondition> weatherCondition() const { return fromRawValue<WeatherCondition>(condition); }

    static Weather decode(const Decoder &decoder)
    {
        const KeyedContainer c = decoder.container();
        Weather weather;
        weather.temp = c.decodeIfPresent<QString>(QStringLiteral("tempF"));
        weather.lastUpdate = c.decodeIfPresent<QString>(QStringLiteral("lastupdate"));
        weather.condition = c.decode<QString>(QStringLiteral("condition"));
        weather.description = c.decodeIfPresent<QString>(QStringLiteral("description"));
        return weather;
    }
    void encode(Encoder &encoder) const
    {
        KeyedEncodingContainer c = encoder.container();
        c.encodeIfPresent(QStringLiteral("tempF"), temp);
        c.encodeIfPresent(QStringLiteral("lastupdate"), lastUpdate);
        c.encode(QStringLiteral("condition"), condition);
        c.encodeIfPresent(QStringLiteral("description"), description);
    }
};
