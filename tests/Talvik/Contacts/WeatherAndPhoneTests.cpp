// The texts a person's row and header show for their weather, and the display form of a stored number.
#include "Core/API/Coding/JSONCoding.h"
#include "Core/Model/Weather.h"
#include "Core/Module/Defaults/Defaults.h"
#include "Talvik/Contacts/PhoneUtil.h"
#include "Talvik/Contacts/Temperature.h"
#include "Talvik/Contacts/WeatherConditionExt.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Text that is not valid JSON turns into an empty object here, so a slip in a literal shows up as
// missing fields and not as a parse error.
Weather weatherFrom(const char *json)
{
    return JSONDecoder::apiDecoder().decode<Weather>(QJsonDocument::fromJson(json).object()).value();
}

// The unit goes into Defaults first because TemperatureExt::text() takes it from there and not
// from an argument. It stays set after the call, so the caller has to reset it.
std::optional<QString> shown(const std::optional<QString> &tempF, std::optional<UnitTemperature> unit)
{
    Defaults::setUnitTemperature(unit);
    Weather weather;
    weather.condition = QStringLiteral("clear");
    weather.temp = tempF;
    return TemperatureExt::text(weather);
}

// For example, 71.6°F is 22°C or 295.15 K, which gives "22°C" and "295K", while Fahrenheit itself
// rounds up to "72°F".
TEST(TemperatureText, EachUnitRoundsTheServersFahrenheitThroughKelvin)
{
    struct Case {
        std::optional<QString> tempF;
        std::optional<UnitTemperature> unit;
        std::optional<QString> text;
    };
    const std::optional<QString> none;
    const Case cases[] = {
        {"71.6", UnitTemperature::fahrenheit, "72°F"},
        {"71.6", UnitTemperature::celsius, "22°C"},
        {"71.6", UnitTemperature::kelvin, "295K"},
        {"32", UnitTemperature::celsius, "0°C"},
        {"32", UnitTemperature::kelvin, "273K"},
        {"-40", UnitTemperature::fahrenheit, "-40°F"},
        {"-40", UnitTemperature::celsius, "-40°C"},
        // The round trip in single precision decides exact halves: 72.5 comes back as 72.50003.
        {"72.5", UnitTemperature::fahrenheit, "73°F"},
        // No unit stored: Fahrenheit.
        {"71.6", std::nullopt, "72°F"},
        {none, UnitTemperature::fahrenheit, none},
        {"", UnitTemperature::fahrenheit, none},
        {" 70", UnitTemperature::fahrenheit, none},
        {"warm", UnitTemperature::celsius, none},
    };
    // The last four rows show that a missing, empty, space-led or wordy reading yields no text at
    // all instead of a zero.
    for (const Case &c : cases)
        EXPECT_EQ(shown(c.tempF, c.unit), c.text) << qPrintable(c.tempF.value_or("(none)"));
    EXPECT_EQ(TemperatureExt::text(std::nullopt), std::nullopt);
    Defaults::setUnitTemperature(std::nullopt);
}

TEST(TemperatureText, ConversionsAgreeBothWays)
{
    const auto freezing = Temperature::fromCelsius(0.0f);
    ASSERT_TRUE(freezing);
    // The conversion goes through 273.15, which single precision cannot hold exactly, hence the
    // small tolerance. Kelvin in and kelvin out needs no conversion and is compared more tightly
    // below.
    EXPECT_NEAR(freezing->fahrenheit(), 32.0f, 1e-3f);
    EXPECT_NEAR(Temperature::fromFahrenheit(212.0f)->celsius(), 100.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Temperature::fromKelvin(10.0f)->kelvin(), 10.0f);
    EXPECT_FALSE(Temperature::fromKelvin(std::nullopt));
    EXPECT_FALSE(Temperature::fromCelsius(std::nullopt));
    EXPECT_FALSE(Temperature::fromFahrenheit(std::nullopt));
    // A stored text that names no unit formats in Fahrenheit.
    Defaults::set(Defaults::Value(QStringLiteral("rankine")), Defaults::Key::unitTemperature);
    // The unknown unit was written past setUnitTemperature(), whose enum argument cannot express
    // it.
    EXPECT_EQ(Temperature::fromFahrenheit(50.0f)->formatted(), QStringLiteral("50°F"));
    // Leaves the setting unset for whichever test runs next.
    Defaults::setUnitTemperature(std::nullopt);
}

TEST(WeatherIcon, AnUnknownConditionShowsTheUnknownPicture)
{
    const Weather clear = weatherFrom(R"({"condition":"clear"})");
    // Condition names are matched with regard to case, so the capital letter alone leaves this
    // weather without a condition.
    const Weather capital = weatherFrom(R"({"condition":"Clear"})");
    EXPECT_EQ(clear.weatherCondition(), WeatherCondition::clear);
    EXPECT_EQ(capital.weatherCondition(), std::nullopt);
    for (WeatherCondition condition :
         {WeatherCondition::partlycloudy, WeatherCondition::cloudy, WeatherCondition::fog, WeatherCondition::windy,
          WeatherCondition::sleet, WeatherCondition::snow, WeatherCondition::storm, WeatherCondition::rain,
          WeatherCondition::clear, WeatherCondition::unknown})
        EXPECT_FALSE(WeatherConditionExt::icon(condition).isNull()) << qPrintable(rawValue(condition));
    // Both pictures are drawn at one size and scale, so comparing the images compares their
    // pixels.
    const auto drawn = [](const UIImage &image) { return image.pixmap(QSize(20, 20), 1).toImage(); };
    EXPECT_EQ(drawn(WeatherConditionExt::icon(capital)), drawn(WeatherConditionExt::icon(WeatherCondition::unknown)));
    // Without this check the test would also pass if every condition shared one picture.
    EXPECT_NE(drawn(WeatherConditionExt::icon(clear)), drawn(WeatherConditionExt::icon(WeatherCondition::unknown)));
}

TEST(PhoneDisplay, TenDigitNumbersOfCountryCodeOneGetTheirAreaCodeInParentheses)
{
    struct Case {
        const char *number;
        const char *country;
        const char *shown;
    };
    // Without a "+" the country is needed to read the digits: 55512345 in "NO" gains +47. A
    // country that is not known, as "ZZ" here, returns the digits unchanged, and so does text that
    // is no number.
    const Case cases[] = {
        {"5035550101", "US", "+1(503)555-0101"},
        {"+15035550101", "US", "+1(503)555-0101"},
        // The "+" decides the country, whatever the region.
        {"+15035550101", "NO", "+1(503)555-0101"},
        {"55512345", "NO", "+47 55 51 23 45"},
        {"+4755512345", "US", "+47 55 51 23 45"},
        // A number of country code 1 that fits no pattern keeps every digit.
        {"+1555", "US", "+1 555"},
        {"", "US", ""},
        {"call me", "US", "call me"},
        {"5035550101", "ZZ", "5035550101"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PhoneUtil::formatPhoneNumber(QString::fromUtf8(c.number), QString::fromUtf8(c.country)),
                  QString::fromUtf8(c.shown))
            << c.number << " in " << c.country;
    // Leaving out the country gives the same text as "US" does in the table.
    EXPECT_EQ(PhoneUtil::formatPhoneNumber(QStringLiteral("5035550101")), QStringLiteral("+1(503)555-0101"));
}

} // namespace
