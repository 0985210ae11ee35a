/*
 * Pins down the edge cases of small generic helpers: bounds-checked access, filling empty
 * optionals, configuring objects in place or as copies, and converting to and from text. Each test
 * is independent and uses only local values, with Shade as the sample enum for raw-value
 * conversion.
 */
#include "Core/Global/AssignIfNone.h"
#include "Core/Global/InlineInitializable.h"
#include "Core/Utility/CollectionExt.h"
#include "Core/Utility/RawRepresentable.h"
#include "Core/Utility/StringRepresentable.h"

#include <gtest/gtest.h>

#include <QList>

#include <memory>
#include <vector>

enum class Shade { light, dark };

// An explicit specialisation must be declared in a namespace that encloses the template, so this
// stands outside the anonymous one. Matching is exact, so "Dark" yields nothing.
template <>
std::optional<Shade> fromRawValue<Shade>(const QString &text)
{
    if (text == u"light")
        return Shade::light;
    if (text == u"dark")
        return Shade::dark;
    return std::nullopt;
}

namespace {

TEST(CollectionExtTest, SafeIndexGivesNothingOutsideTheCollection)
{
    const std::vector<int> three = {10, 20, 30};
    // Signed and unsigned indexes are both accepted. For three elements -1 and 3 fall outside,
    // while 0 and 2 are the ends.
    EXPECT_EQ(CollectionExt::safe(three, -1), std::nullopt);
    EXPECT_EQ(CollectionExt::safe(three, 3), std::nullopt);
    EXPECT_EQ(CollectionExt::safe(three, 2), 30);
    EXPECT_EQ(CollectionExt::safe(three, std::size_t(0)), 10);
    const QList<QString> empty;
    for (int index : {-1, 0, 1})
        EXPECT_EQ(CollectionExt::safe(empty, index), std::nullopt) << index;
}

TEST(ArrayExtTest, RemoveFirstSafeToleratesAnEmptyList)
{
    QList<int> list = {1, 2};
    // The removed element is returned: {1, 2} gives 1, then 2, then nothing once the list is
    // empty.
    EXPECT_EQ(ArrayExt::removeFirstSafe(list), 1);
    EXPECT_EQ(list, QList<int>{2});
    EXPECT_EQ(ArrayExt::removeFirstSafe(list), 2);
    EXPECT_EQ(ArrayExt::removeFirstSafe(list), std::nullopt);
    EXPECT_TRUE(list.isEmpty());
}

TEST(AssignIfNoneTest, NeverOverwritesAValue)
{
    std::optional<int> x;
    assignIfNone(x, 5);
    EXPECT_EQ(x, 5);
    assignIfNone(x, 7);
    EXPECT_EQ(x, 5);

    std::optional<int> y;
    // Assigning an empty optional leaves y empty, so the 3 that follows still takes effect and the
    // 4 after it does not.
    assignIfNone(y, std::optional<int>());
    EXPECT_EQ(y, std::nullopt);
    assignIfNone(y, std::optional<int>(3));
    EXPECT_EQ(y, 3);
    assignIfNone(y, std::optional<int>(4));
    EXPECT_EQ(y, 3);

    std::optional<QString> text;
    // The literal has to convert to the optional's own type, QString.
    assignIfNone(text, "literal");
    EXPECT_EQ(text, QStringLiteral("literal"));
}

TEST(InlineInitializableTest, ConfiguresObjectsInPlaceAndValuesAsCopies)
{
    struct Box {
        int size = 0;
    };
    const auto shared = std::make_shared<Box>();
    // A shared pointer is configured through the pointer, so the result is the same object. The
    // plain value below is copied first, leaving the original's size at 0.
    const auto configured = with(shared, [](auto &box) { box->size = 4; });
    EXPECT_EQ(configured, shared);
    EXPECT_EQ(shared->size, 4);

    const Box original;
    const Box copy = initialize(original, [](Box &box) { box.size = 9; });
    EXPECT_EQ(original.size, 0);
    EXPECT_EQ(copy.size, 9);
}

TEST(RawRepresentableTest, OptionalRawValueConstructor)
{
    // An absent raw value gives the same empty result as an unrecognised one.
    EXPECT_EQ(fromRawValue<Shade>(std::optional<QString>()), std::nullopt);
    EXPECT_EQ(fromRawValue<Shade>(std::optional<QString>(QStringLiteral("dark"))), Shade::dark);
    EXPECT_EQ(fromRawValue<Shade>(std::optional<QString>(QStringLiteral("Dark"))), std::nullopt);
}

TEST(StringRepresentableTest, TextIsItselfAndNumbersTheirDecimalText)
{
    struct Key : StringRepresentable {
        QString string() const override { return QStringLiteral("key"); }
    };
    EXPECT_EQ(StringRepresentableExt::string(QStringLiteral("a/b")), QStringLiteral("a/b"));
    EXPECT_EQ(StringRepresentableExt::string(42), QStringLiteral("42"));
    EXPECT_EQ(StringRepresentableExt::string(-7LL), QStringLiteral("-7"));
    EXPECT_EQ(StringRepresentableExt::string(1.5), QStringLiteral("1.5"));
    // A bool becomes its number, "1", and not the word "true".
    EXPECT_EQ(StringRepresentableExt::string(true), QStringLiteral("1"));
    EXPECT_EQ(StringRepresentableExt::string(Key()), QStringLiteral("key"));
    // Checked at compile time: an unsuitable key type is rejected by the constraint before
    // anything runs.
    static_assert(StringRepresentableKey<QString>);
    static_assert(!StringRepresentableKey<std::vector<int>>);
}

} // namespace
