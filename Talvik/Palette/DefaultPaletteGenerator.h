/*
 * Holds the tuning constants and the six chosen swatches of a palette generator. The accessors
 * return what the last generate() stored, so they give null before the first call and for a role
 * that found no swatch. The selection steps are protected virtual methods, which lets a subclass
 * replace one while generate() keeps their order. The static scoring helpers depend on their
 * arguments alone.
 */
#pragma once

#include "Talvik/Palette/PaletteGenerator.h"

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace Talvik {

// Chooses each target as the best-scoring swatch inside its lightness and saturation windows, one target per
// swatch, and derives a missing vibrant or dark vibrant swatch from the other.
class DefaultPaletteGenerator : public PaletteGenerator {
public:
    // Lightness windows as fractions: dark runs from 0 to 0.45, normal from 0.3 to 0.7 and light
    // from 0.55 to 1. They overlap, so 0.6 fits both normal and light, and the role searched first
    // has first claim.
    static constexpr double targetDarkLuma = 0.26;
    static constexpr double maxDarkLuma = 0.45;
    static constexpr double minLightLuma = 0.55;
    static constexpr double targetLightLuma = 0.74;
    static constexpr double minNormalLuma = 0.3;
    static constexpr double targetNormalLuma = 0.5;
    static constexpr double maxNormalLuma = 0.7;
    static constexpr double targetMutedSaturation = 0.3;
    static constexpr double maxMutedSaturation = 0.4;
    static constexpr double targetVibrantSaturation = 1.0;
    static constexpr double minVibrantSaturation = 0.35;
    // Only the proportions matter, as the score divides by their sum of 10. Missing the target
    // lightness by 0.1 costs 0.06, as much as missing the target saturation by 0.2.
    static constexpr double weightSaturation = 3;
    static constexpr double weightLuma = 6;
    static constexpr double weightPopulation = 1;

    DefaultPaletteGenerator() = default;

    std::shared_ptr<PaletteSwatch> vibrantSwatch() const override { return vibrant; }
    std::shared_ptr<PaletteSwatch> lightVibrantSwatch() const override { return lightVibrant; }
    std::shared_ptr<PaletteSwatch> darkVibrantSwatch() const override { return darkVibrant; }
    std::shared_ptr<PaletteSwatch> mutedSwatch() const override { return muted; }
    std::shared_ptr<PaletteSwatch> lightMutedSwatch() const override { return lightMuted; }
    std::shared_ptr<PaletteSwatch> darkMutedSwatch() const override { return darkMuted; }

    void generate(const PaletteSwatches &swatches) override;

    // Applies the class's own weights; the longer overload takes them from the caller.
    static double createComparisonValue(double saturation, double targetSaturation, double luma, double targetLuma,
                                        std::int64_t population, std::int64_t maxPopulation);
    static double createComparisonValue(double saturation, double targetSaturation, double saturationWeight,
                                        double luma, double targetLuma, double lumaWeight, std::int64_t population,
                                        std::int64_t maxPopulation, double populationWeight);
    static double invertDiff(double value, double targetValue);
    // Sum of value x weight over the sum of the weights, each summed in order.
    static double weightedMean(std::initializer_list<std::pair<double, double>> values);

protected:
    virtual void generateVariationColors();
    virtual void generateEmptySwatches();
    // The result becomes the divisor of the population term in the scores.
    virtual std::int64_t findMaxPopulation() const;
    virtual std::shared_ptr<PaletteSwatch> findColorVariation(double targetLuma, double minLuma, double maxLuma,
                                                              double targetSaturation, double minSaturation,
                                                              double maxSaturation) const;
    virtual bool isAlreadySelected(const PaletteSwatch &swatch) const;
    virtual double createComparisonValue(const PaletteSwatch &swatch, double targetSaturation, double targetLuma) const;

private:
    PaletteSwatches swatches;
    std::int64_t highestPopulation = 0;
    // Private, so a subclass can read the roles through the accessors but cannot assign them
    // itself.
    std::shared_ptr<PaletteSwatch> vibrant;
    std::shared_ptr<PaletteSwatch> lightVibrant;
    std::shared_ptr<PaletteSwatch> darkVibrant;
    std::shared_ptr<PaletteSwatch> muted;
    std::shared_ptr<PaletteSwatch> lightMuted;
    std::shared_ptr<PaletteSwatch> darkMuted;
};

} // namespace Talvik
