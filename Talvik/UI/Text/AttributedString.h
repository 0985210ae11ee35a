#pragma once

#include "Platform/UI/UILabel.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

struct NSRange {
    qsizetype location = 0;
    qsizetype length = 0;
    bool operator==(const NSRange &) const = default;
};

// One run of a text in its own colour and font. Styled once, on first read, and kept: joining texts that share a run
// reuses it. Runs are shared (`std::shared_ptr`), as texts hold them by reference.
class AttributedString {
public:
    AttributedString(const QString &string, const std::optional<QColor> &color, const std::optional<QFont> &font);
    virtual ~AttributedString() = default;

    const QString string;
    const std::optional<QColor> color;
    const std::optional<QFont> font;

    virtual QString immutableString() const { return string; }
    // The whole run, from 0, in UTF-16 units.
    virtual NSRange range() const { return {0, immutableString().size()}; }
    virtual const UIAttributedString &immutableAttributedString() const;
    virtual void setImmutableAttributedString(const UIAttributedString &value) { built = value; }

private:
    mutable std::optional<UIAttributedString> built;
};

using AttributedStringPtr = std::shared_ptr<AttributedString>;

// A text made of runs, rendered as one attributed text joining them in order.
class TextAttributable {
public:
    virtual ~TextAttributable() = default;
    virtual std::vector<AttributedStringPtr> strings() const = 0;
    virtual void setStrings(std::vector<AttributedStringPtr> strings) = 0;
    // Built anew at every read.
    virtual UIAttributedString string() const;
};

struct AttributedText : TextAttributable {
    explicit AttributedText(std::vector<AttributedStringPtr> strings = {})
        : runs(std::move(strings))
    {
    }
    AttributedText(std::initializer_list<AttributedStringPtr> strings)
        : runs(strings)
    {
    }
    std::vector<AttributedStringPtr> strings() const override { return runs; }
    void setStrings(std::vector<AttributedStringPtr> strings) override { runs = std::move(strings); }

private:
    std::vector<AttributedStringPtr> runs;
};
